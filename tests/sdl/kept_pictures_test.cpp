// Pictures kept between runs come back exactly as drawn, and a file that does not
// hold exactly the asked picture is never shown.
#include "assets/art/kept_pictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "assets/art/sprites.h"

namespace tf::art {
namespace {

namespace fs = std::filesystem;

class KeptPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process in the name too: runs at the same time on one machine (other
        // builds) would otherwise remove each other's folders.
        root_ = fs::temp_directory_path() /
                ("tilefall-kept-" + std::to_string(::getpid()) + "-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
    }
    void TearDown() override {
        KeepPicturesIn({});
        fs::remove_all(root_);
    }

    // A 3 x 2 picture whose pixels tell the drawing apart; counts its drawings.
    std::vector<std::uint32_t> Draw() {
        ++drawn_;
        // The last pixel is the count, so two drawings are never equal: the first ends in 1, the
        // second in 2.
        return {0x11223344u, 0x55667788u, 0x99aabbccu, 0xddeeff00u, 0x01020304u, static_cast<std::uint32_t>(drawn_)};
    }
    std::vector<std::uint32_t> Get(const std::string& key = "Test:1,2,") {
        return DrawKept(key, 3, 2, [this] { return Draw(); });
    }
    fs::path OnlyFile() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(root_))
            if (e.is_regular_file()) files.push_back(e.path());
        // EXPECT, since ASSERT cannot be used in a function that returns a value; with no file the
        // result is an empty path.
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files.front();
    }

    fs::path root_;
    int drawn_ = 0;
};

TEST_F(KeptPicturesTest, APictureIsDrawnOnceAndReadBackBitForBit) {
    KeepPicturesIn(root_, "build-a");
    const std::vector<std::uint32_t> first = Get();
    const std::vector<std::uint32_t> second = Get();
    EXPECT_EQ(drawn_, 1);
    EXPECT_EQ(first, second);
    // Another key is another picture, in a file of its own.
    Get("Test:1,3,");
    EXPECT_EQ(drawn_, 2);
}

TEST_F(KeptPicturesTest, OffDrawsEveryTimeAndWritesNothing) {
    KeepPicturesIn({});
    Get();
    Get();
    EXPECT_EQ(drawn_, 2);
    // SetUp removed the folder, so finding it here would mean that something was written.
    EXPECT_FALSE(fs::exists(root_));
}

TEST_F(KeptPicturesTest, AFileThatIsNotExactlyThePictureIsDrawnAgainAndRewritten) {
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    const std::vector<Damage> damages = {
        {"a pixel changed", [](std::string& b) { b[b.size() - 12] ^= 0x40; }},
        {"cut short", [](std::string& b) { b.resize(b.size() - 5); }},
        {"too long", [](std::string& b) { b += "xx"; }},
        {"not a kept picture", [](std::string& b) { b[0] = 'X'; }},
        {"another key of the same length", [](std::string& b) {
             const auto at = b.find("Test:1,2,");
             ASSERT_NE(at, std::string::npos);
             // Index 7 is the 2 of "Test:1,2,", so the stored key becomes "Test:1,9," with its
             // length unchanged.
             b[at + 7] = '9';
         }},
        {"empty", [](std::string& b) { b.clear(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Every damage starts from a newly written file and a count of 1, so the counts below do
        // not depend on the order of the list.
        fs::remove_all(root_);
        drawn_ = 0;
        KeepPicturesIn(root_, "build-a");
        const std::vector<std::uint32_t> drawn = Get();
        const fs::path file = OnlyFile();
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        d.apply(bytes);
        // The unnamed stream is closed at the end of the statement, so the bytes are on disk
        // before Get reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const std::vector<std::uint32_t> again = Get();
        EXPECT_EQ(drawn_, 2) << "the damaged file was shown";
        // What was drawn again is the picture (the last pixel counts the drawings).
        EXPECT_EQ(std::vector<std::uint32_t>(again.begin(), again.end() - 1),
                  std::vector<std::uint32_t>(drawn.begin(), drawn.end() - 1));
        // A third request must find the rewritten file: the count stays at 2.
        Get();
        EXPECT_EQ(drawn_, 2) << "the file was not rewritten";
    }
}

TEST_F(KeptPicturesTest, FoldersOfOtherBuildsAreRemovedAndTheirPicturesNotUsed) {
    KeepPicturesIn(root_, "build-old");
    Get();
    KeepPicturesIn(root_, "build-new");
    Get();
    EXPECT_EQ(drawn_, 2);
    EXPECT_FALSE(fs::exists(root_ / "art-build-old"));
    EXPECT_TRUE(fs::exists(root_ / "art-build-new"));
    // Not the game's: left alone.
    fs::create_directories(root_ / "fonts");
    KeepPicturesIn(root_, "build-newer");
    Get();
    EXPECT_TRUE(fs::exists(root_ / "fonts"));
}

// Pruning removes only what the program made: picture files in real folders named art-...
TEST_F(KeptPicturesTest, PruningNeverFollowsALinkNorRemovesWhatIsNotAPicture) {
    const fs::path outside = root_.string() + "-outside";
    fs::remove_all(outside);
    fs::create_directories(outside / "art-victim");
    std::ofstream(outside / "art-victim" / "0123456789abcdef.px") << "not the game's";
    KeepPicturesIn(root_, "build-old");
    Get();
    std::ofstream(KeptPicturesFolder() / "notes.txt") << "the player's";
    fs::create_directory_symlink(outside / "art-victim", root_ / "art-linked");
    KeepPicturesIn(root_, "build-new");
    Get();
    EXPECT_TRUE(fs::exists(outside / "art-victim" / "0123456789abcdef.px"));
    EXPECT_TRUE(fs::is_symlink(root_ / "art-linked"));
    EXPECT_TRUE(fs::exists(root_ / "art-build-old" / "notes.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "art-build-old"), fs::directory_iterator()), 1)
        << "the old build's pictures were left";
    // The cache folder itself a link: nothing is kept there, nothing in it is touched.
    fs::remove_all(root_);
    fs::create_directory_symlink(outside, root_);
    drawn_ = 0;
    KeepPicturesIn(root_, "build-new");
    EXPECT_TRUE(KeptPicturesFolder().empty());
    Get();
    Get();
    EXPECT_EQ(drawn_, 2);
    EXPECT_TRUE(fs::exists(outside / "art-victim" / "0123456789abcdef.px"));
    EXPECT_FALSE(fs::exists(outside / "art-build-new"));
    fs::remove(root_);
    fs::remove_all(outside);
}

TEST_F(KeptPicturesTest, APipeInPlaceOfAPictureIsDrawnInsteadOfWaitedOn) {
    KeepPicturesIn(root_, "build-a");
    Get();
    const fs::path file = OnlyFile();
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ::alarm(20);  // a read that waits on the pipe ends the test instead of hanging it
    EXPECT_EQ(Get().size(), 6u);
    ::alarm(0);
    EXPECT_EQ(drawn_, 2);
}

TEST_F(KeptPicturesTest, FoldersAndFilesArePrivate) {
    KeepPicturesIn(root_, "build-a");
    Get();
    struct stat st{};
    ASSERT_EQ(::stat(root_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(KeptPicturesFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(OnlyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(KeptPicturesTest, AFolderThatCannotBeWrittenOnlyCostsTheDrawing) {
    fs::create_directories(root_);
    // A plain file holding the folder's name blocks its creation even for a user whom permissions
    // do not stop.
    std::ofstream(root_ / "art-build-a") << "a file where the folder would be";
    KeepPicturesIn(root_, "build-a");
    EXPECT_EQ(Get().size(), 6u);
    EXPECT_EQ(Get().size(), 6u);
    EXPECT_EQ(drawn_, 2);
}

TEST_F(KeptPicturesTest, TheProgramsOwnBuildIdNamesTheFolder) {
    KeepPicturesIn(root_);
    const std::string name = KeptPicturesFolder().filename().string();
    ASSERT_EQ(name.rfind("art-", 0), 0u) << name;
    // Skips the four characters of "art-"; the ASSERT above guarantees they are there.
    const std::string id = name.substr(4);
    EXPECT_GE(id.size(), 16u) << name;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
}

TEST_F(KeptPicturesTest, GameArtReadBackIsTheArtAsDrawn) {
    // Arguments no other test uses, so the sprite is this test's own.
    const Sprite panel = RoundedRect(123, 45, 9, Color::FromBytes(40, 60, 200), Color::White(), 2);
    // With keeping off, the reference pixels come from drawing and not from a file.
    KeepPicturesIn({});
    const std::vector<std::uint32_t> drawn = panel->Pixels();
    ASSERT_FALSE(drawn.empty());
    // Without the release, the next Pixels call could answer from memory and leave the folder
    // untested.
    panel->ReleasePixels();
    KeepPicturesIn(root_, "build-a");
    EXPECT_EQ(panel->Pixels(), drawn);  // drawn and written
    panel->ReleasePixels();
    ASSERT_FALSE(OnlyFile().empty());
    EXPECT_EQ(panel->Pixels(), drawn);  // read back
}

}  // namespace
}  // namespace tf::art
