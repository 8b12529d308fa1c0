// File store persistence: what survives a reopen, what the file reveals, where the secret key
// comes from, and how saving fails without destroying anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <climits>
#include <map>
#include <random>
#include <string>

#include "faulty_file_system.h"
#include "platform/store/store.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

class FileStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<Store> Open(std::string key = "file-store-test") { return OpenFileStore({dir_.path(), key}); }
    // Keeps the developer's own key setting out of the tests that rely on the default.
    ScopedEnv no_env_key_{"TILEFALL_STORE_KEY", std::nullopt};
    TempDir dir_;
};

TEST_F(FileStoreTest, OnlySavedStateSurvivesReopen) {
    {
        auto store = Open();
        store->SetInt("level", 12);
        store->SetInt("coins", -3);
        store->SetInt("doomed", 99);
        ASSERT_TRUE(store->Save());
        store->DeleteKey("doomed");
        store->SetInt("level", 13);
        ASSERT_TRUE(store->Save());
        store->SetInt("unsaved", 1);
        store->SetInt("coins", 500);  // dropped: never saved
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("level"), 13);
    EXPECT_EQ(store->GetInt("coins"), -3);
    EXPECT_FALSE(store->HasKey("doomed"));
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_EQ(store->GetInt("missing"), 0);
}

TEST_F(FileStoreTest, MissingFolderIsCreatedAndMissingFileIsSilentlyEmpty) {
    const auto nested = dir_.path() / "a" / "b";
    TraceRecorder trace;
    {
        auto store = OpenFileStore({nested, "k"});
        EXPECT_FALSE(store->HasKey("anything"));
        store->SetInt("x", 1);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_TRUE(trace.Of("warn").empty());
    EXPECT_EQ(OpenFileStore({nested, "k"})->GetInt("x"), 1);
}

TEST_F(FileStoreTest, RandomContentRoundTripsExactly) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 8; ++round) {
        TempDir dir;
        std::map<std::string, std::int32_t> want;
        const int count = std::uniform_int_distribution<int>(0, 60)(rng);
        for (int i = 0; i < count; ++i) {
            const std::size_t length = i == 0 ? 0 : std::uniform_int_distribution<std::size_t>(1, i == 1 ? 3000 : 24)(rng);
            std::string key(length, '\0');
            for (char& c : key) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
            const std::int32_t values[] = {INT32_MIN, INT32_MAX, 0, -1,
                                           static_cast<std::int32_t>(rng())};
            want[key] = values[std::uniform_int_distribution<int>(0, 4)(rng)];
        }
        {
            auto store = OpenFileStore({dir.path(), "round-trip"});
            for (const auto& [k, v] : want) store->SetInt(k, v);
            ASSERT_TRUE(store->Save());
        }
        auto store = OpenFileStore({dir.path(), "round-trip"});
        for (const auto& [k, v] : want) {
            EXPECT_TRUE(store->HasKey(k)) << "round " << round << ", key of " << k.size() << " bytes";
            EXPECT_EQ(store->GetInt(k), v);
        }
        EXPECT_FALSE(store->HasKey("\xff\xfe never generated: 14+ bytes"));
    }
}

TEST_F(FileStoreTest, FileRevealsNeitherKeysNorValues) {
    const std::string key = "player_secret_highscore";
    const std::int32_t value = 0x1A2B3C4D;
    const std::string value_le = "\x4D\x3C\x2B\x1A";
    auto store = Open();
    store->SetInt(key, value);
    ASSERT_TRUE(store->Save());
    const std::string first = ReadBytes(dir_ / "prefs.dat");
    ASSERT_TRUE(store->Save());
    const std::string second = ReadBytes(dir_ / "prefs.dat");
    for (const std::string& file : {first, second}) {
        EXPECT_EQ(file.find(key), std::string::npos);
        EXPECT_EQ(file.find("secret"), std::string::npos);
        EXPECT_EQ(file.find(value_le), std::string::npos);
    }
    EXPECT_EQ(first.size(), second.size());
    // A fresh nonce per save: identical content never yields identical files.
    EXPECT_NE(first, second);
}

TEST_F(FileStoreTest, DeviceKeyFileIsPrivateStableAndActuallyUsed) {
    // The mode is exactly 0600 whatever the umask, even one that strips the owner's write bit.
    const mode_t old_umask = ::umask(0277);
    {
        auto store = OpenFileStore({dir_.path(), ""});
        store->SetInt("stars", 3);
        ASSERT_TRUE(store->Save());
    }
    ::umask(old_umask);
    const auto key_path = dir_ / "store.key";
    struct stat st{};
    ASSERT_EQ(::stat(key_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string key_text = ReadBytes(key_path);
    EXPECT_GE(key_text.size(), 32u);

    EXPECT_EQ(OpenFileStore({dir_.path(), ""})->GetInt("stars"), 3);
    EXPECT_EQ(ReadBytes(key_path), key_text);

    // A different device key cannot read the file; the file is set aside, not trusted.
    std::filesystem::remove(key_path);
    TraceRecorder trace;
    auto store = OpenFileStore({dir_.path(), ""});
    EXPECT_FALSE(store->HasKey("stars"));
    EXPECT_EQ(trace.Of("warn").size(), 1u);
    EXPECT_EQ(FilesStartingWith(dir_.path(), "prefs.dat.corrupt-").size(), 1u);
    EXPECT_NE(ReadBytes(key_path), key_text);
}

TEST_F(FileStoreTest, EnvironmentKeyIsTheKeySettingAndMakesNoKeyFile) {
    {
        ScopedEnv env("TILEFALL_STORE_KEY", "from-the-environment");
        auto store = OpenFileStore({dir_.path(), ""});
        store->SetInt("lives", 4);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(OpenFileStore({dir_.path(), ""})->GetInt("lives"), 4);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "store.key"));
    // The same text given as the option opens the same file, even with the variable unset.
    EXPECT_EQ(Open("from-the-environment")->GetInt("lives"), 4);
    // An explicit option wins over the environment.
    ScopedEnv env("TILEFALL_STORE_KEY", "something-else");
    EXPECT_EQ(Open("from-the-environment")->GetInt("lives"), 4);
    EXPECT_FALSE(OpenFileStore({dir_.path(), ""})->HasKey("lives"));
}

// The key setting names the save file's key: a store of a subfolder (records/, services/) keeps
// its own store.key whatever the setting, so setting it after playing sets nothing aside.
TEST_F(FileStoreTest, ASubfolderStoreKeepsItsOwnKeyWhateverTheSetting) {
    {
        auto records = OpenFileStore({dir_.path(), "", nullptr, "records"});
        records->SetInt("games", 12);
        ASSERT_TRUE(records->Save());
    }
    const std::string own_key = ReadBytes(dir_ / "records" / "store.key");
    for (const std::string& setting : {std::string("something-else"), own_key.substr(0, own_key.size() - 1)}) {
        ScopedEnv env("TILEFALL_STORE_KEY", setting);
        TraceRecorder trace;
        EXPECT_EQ(OpenFileStore({dir_.path(), "", nullptr, "records"})->GetInt("games"), 12);
        EXPECT_TRUE(trace.Of("warn").empty());
        EXPECT_TRUE(FilesStartingWith(dir_ / "records", "prefs.dat.corrupt-").empty());
    }
}

// A subfolder is the store's own: a link (or a file) in its place is never followed or replaced;
// the store keeps its values for the run and says so once.
TEST_F(FileStoreTest, ASubfolderThatIsALinkIsNotUsed) {
    const TempDir outside;
    struct Case { const char* what; std::function<void(const std::filesystem::path&)> plant; };
    const Case cases[] = {
        {"a link to a folder", [&](const auto& at) { std::filesystem::create_directory_symlink(outside.path(), at); }},
        {"a dangling link", [&](const auto& at) { std::filesystem::create_symlink(outside / "none", at); }},
        {"a file", [&](const auto& at) { WriteBytes(at, "in the way"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir data;
        c.plant(data / "records");
        TraceRecorder trace;
        auto records = OpenFileStore({data.path(), "", nullptr, "records"});
        records->SetInt("games", 3);
        records->Save();
        EXPECT_EQ(records->GetInt("games"), 3);
        const auto warns = trace.Of("warn");
        ASSERT_EQ(warns.size(), 1u);
        EXPECT_NE(warns[0].find("records"), std::string::npos) << warns[0];
        EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
        EXPECT_FALSE(std::filesystem::exists(outside / "none"));
    }
}

TEST_F(FileStoreTest, FoldersAreMadePrivate) {
    const auto data = dir_ / "a" / "b";
    OpenFileStore({data, "", nullptr, "records"})->Save();
    for (const auto& folder : {dir_ / "a", data, data / "records"}) {
        struct stat st{};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // One an older build made open to others is closed.
    std::filesystem::permissions(data / "records", std::filesystem::perms(0755));
    OpenFileStore({data, "", nullptr, "records"});
    struct stat st{};
    ASSERT_EQ(::stat((data / "records").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FileStoreTest, UnusableKeyFileIsSetAsideAndReplaced) {
    WriteBytes(dir_ / "store.key", "\n");
    TraceRecorder trace;
    auto store = OpenFileStore({dir_.path(), ""});
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
    const auto aside = FilesStartingWith(dir_.path(), "store.key.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), "\n");
    EXPECT_EQ(trace.Of("warn").size(), 1u);
    EXPECT_EQ(OpenFileStore({dir_.path(), ""})->GetInt("a"), 1);
}

// The holder of the folder's lock is the only writer there, so every temporary it finds is a dead
// save's and goes, young or old. Where the filesystem cannot lock, a young one may be another
// copy's save in flight and stays; one from two days ago is a crash's.
TEST_F(FileStoreTest, LeftoverTemporariesGoUnderTheLockAndOnlyDayOldOnesWithout) {
    struct Case { const char* what; bool lockless; bool youngStays; };
    for (const Case c : {Case{"under the lock", false, false}, Case{"on a filesystem without locks", true, true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FaultyFileSystem files;
        if (c.lockless) files.FailAll(Op::kFlock, ENOLCK);
        {
            auto store = OpenFileStore({dir.path(), "file-store-test", &files});
            store->SetInt("kept", 8);
            ASSERT_TRUE(store->Save());
        }
        const char* names[] = {"prefs.dat.tmp-4242-0123456789abcdef", "prefs.dat.tmp", "store.key.tmp-7-00"};
        for (const char* name : names) WriteBytes(dir / name, "TFST\x01 half-written");
        const auto two_days_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
        std::filesystem::last_write_time(dir / "prefs.dat.tmp", two_days_ago);
        std::filesystem::last_write_time(dir / "store.key.tmp-7-00", two_days_ago);
        auto store = OpenFileStore({dir.path(), "file-store-test", &files});
        EXPECT_EQ(store->GetInt("kept"), 8);
        EXPECT_EQ(std::filesystem::exists(dir / names[0]), c.youngStays);
        EXPECT_FALSE(std::filesystem::exists(dir / names[1]));
        EXPECT_FALSE(std::filesystem::exists(dir / names[2]));
        store->SetInt("kept", 9);
        ASSERT_TRUE(store->Save());
        if (c.youngStays) {
            EXPECT_EQ(ReadBytes(dir / names[0]), "TFST\x01 half-written");
        }
    }
}

TEST_F(FileStoreTest, SaveIntoUnusableFolderFailsWithOneWarning) {
    const auto not_a_folder = dir_ / "plain-file";
    WriteBytes(not_a_folder, "x");
    auto store = OpenFileStore({not_a_folder, "k"});
    store->SetInt("a", 1);
    TraceRecorder trace;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(trace.Of("warn").size(), 1u);
    EXPECT_EQ(trace.Of("store-save"), std::vector<std::string>{"store-save|failed"});
    EXPECT_EQ(ReadBytes(not_a_folder), "x");
}

TEST_F(FileStoreTest, OversizedContentIsNotSavedAndTheOldFileStays) {
    auto store = Open();
    store->SetInt("small", 1);
    ASSERT_TRUE(store->Save());
    const std::string before = ReadBytes(dir_ / "prefs.dat");
    // 17 keys of the maximum length exceed the 1 MiB file limit; writing them would produce a
    // file the next start refuses, losing everything.
    for (char c = 'a'; c < 'a' + 17; ++c) store->SetInt(std::string(kMaxStoreKeyBytes, c), 1);
    TraceRecorder trace;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(trace.Of("warn").size(), 1u);
    EXPECT_EQ(ReadBytes(dir_ / "prefs.dat"), before);
    EXPECT_EQ(Open()->GetInt("small"), 1);
}

TEST_F(FileStoreTest, BadFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // A read-only filesystem through the seam: no permission bit stops root, CI's user.
    const std::string garbage = "not a settings file";
    WriteBytes(dir_ / "prefs.dat", garbage);
    FaultyFileSystem files;
    files.readOnly = true;
    TraceRecorder trace;
    auto store = OpenFileStore({dir_.path(), "file-store-test", &files});
    store->SetInt("a", 1);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(trace.Of("warn").size(), 2u);  // one on open, one on the refused save
    files.readOnly = false;
    EXPECT_FALSE(store->Save());  // still refused once saving would be possible again
    EXPECT_EQ(ReadBytes(dir_ / "prefs.dat"), garbage);
    EXPECT_TRUE(FilesStartingWith(dir_.path(), "prefs.dat.corrupt-").empty());
}

}  // namespace
}  // namespace tf::store_test
