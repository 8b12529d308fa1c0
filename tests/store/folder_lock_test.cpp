// One writer per data folder: a second store opened while the first lives loads everything but
// is read-only, says so once, and never touches the folder; the writer's lock ends with it; a
// filesystem that cannot lock still saves, after saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "platform/store/store.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

constexpr const char* kKey = "lock-test-key";

// Every name in the folder with its bytes, to show that nothing at all changed.
std::vector<std::pair<std::string, std::string>> Snapshot(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.emplace_back(entry.path().filename(), ReadBytes(entry.path()));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FolderLockTest, SecondStoreLoadsButNeverWritesAndSaysSoOnce) {
    TempDir dir;
    auto first = OpenFileStore({dir.path(), kKey});
    first->SetInt("best", 10);
    ASSERT_TRUE(first->Save());
    const auto before = Snapshot(dir.path());

    TraceRecorder trace;
    auto second = OpenFileStore({dir.path(), kKey});
    EXPECT_EQ(second->GetInt("best"), 10);
    second->SetInt("best", 99);
    EXPECT_FALSE(second->Save());
    EXPECT_FALSE(second->Save());
    const auto warns = trace.Of("warn");
    ASSERT_EQ(warns.size(), 1u);
    EXPECT_NE(warns[0].find("another copy of the game"), std::string::npos) << warns[0];
    EXPECT_EQ(trace.Of("store-save"), (std::vector<std::string>{"store-save|failed", "store-save|failed"}));
    EXPECT_EQ(Snapshot(dir.path()), before);
    EXPECT_EQ(second->GetInt("best"), 99);  // kept in memory all the same

    first->SetInt("best", 11);
    EXPECT_TRUE(first->Save());
}

TEST(FolderLockTest, ReadOnlyStoreLeavesDamagedAndMissingFilesAlone) {
    ScopedEnv no_env_key("TILEFALL_STORE_KEY", std::nullopt);
    TempDir dir;
    auto first = OpenFileStore({dir.path(), ""});
    WriteBytes(dir / "prefs.dat", "damaged");
    const auto before = Snapshot(dir.path());
    auto second = OpenFileStore({dir.path(), ""});
    EXPECT_EQ(Snapshot(dir.path()), before);
    fs::remove(dir / "store.key");
    auto third = OpenFileStore({dir.path(), ""});
    EXPECT_FALSE(fs::exists(dir / "store.key"));
}

TEST(FolderLockTest, TheLockEndsWithItsStore) {
    TempDir dir;
    auto first = OpenFileStore({dir.path(), kKey});
    first->SetInt("best", 1);
    ASSERT_TRUE(first->Save());
    first.reset();
    auto next = OpenFileStore({dir.path(), kKey});
    next->SetInt("best", 2);
    EXPECT_TRUE(next->Save());
    next.reset();
    EXPECT_EQ(OpenFileStore({dir.path(), kKey})->GetInt("best"), 2);
}

TEST(FolderLockTest, LockTakenOnceTheFolderAppears) {
    // The folder cannot be made at open (a file stands in the way); once it can, the first save
    // takes the lock, so a store opened after that is read-only.
    TempDir dir;
    const auto folder = dir / "data";
    WriteBytes(folder, "in the way");
    auto store = OpenFileStore({folder, kKey});
    fs::remove(folder);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());
    auto other = OpenFileStore({folder, kKey});
    EXPECT_FALSE(other->Save());
}

TEST(FolderLockTest, FilesystemsThatCannotLockStillSaveAfterSayingSo) {
    struct Case {
        const char* what;
        int flock_err;
        bool lock_is_folder;
    };
    const Case cases[] = {{"no locks (ENOLCK)", ENOLCK, false},
                          {"locks unsupported (EOPNOTSUPP)", EOPNOTSUPP, false},
                          {"a folder named store.lock", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.lock_is_folder) fs::create_directory(dir / "store.lock");
        FaultyFileSystem files;
        if (c.flock_err) files.FailAll(Op::kFlock, c.flock_err);
        TraceRecorder trace;
        auto store = OpenFileStore({dir.path(), kKey, &files});
        store->SetInt("a", 7);
        EXPECT_TRUE(store->Save());
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(trace.Of("warn").size(), 1u);
        store.reset();
        EXPECT_EQ(OpenFileStore({dir.path(), kKey})->GetInt("a"), 7);
    }
}

// A store.lock this process may not open could be held by another copy: saving blind would save
// over it. A lock file it may only read is still locked; one it may not open at all stops the
// saves (each reported failed, the folder untouched) until it can be opened.
TEST(FolderLockTest, ALockFileThatCannotBeOpenedStopsTheSaves) {
    struct Case {
        const char* what;
        bool readable;  // opening for reading works
    };
    for (const Case c : {Case{"readable only", true}, Case{"not openable at all", false}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto first = OpenFileStore({dir.path(), kKey});  // holds the lock
        first->SetInt("best", 50);
        ASSERT_TRUE(first->Save());
        FaultyFileSystem files;
        files.decide = [&](Op op, const std::string& name) {
            return op == Op::kOpen && name == "store.lock" && !(c.readable && files.nextOpenReadOnly) ? EACCES : 0;
        };
        TraceRecorder trace;
        auto second = OpenFileStore({dir.path(), kKey, &files});
        const auto before = Snapshot(dir.path());
        second->SetInt("best", 7);
        EXPECT_FALSE(second->Save());
        EXPECT_FALSE(second->Save());
        EXPECT_EQ(Snapshot(dir.path()), before);
        ASSERT_FALSE(trace.Of("warn").empty());
        first.reset();
        EXPECT_EQ(OpenFileStore({dir.path(), kKey})->GetInt("best"), 50);
    }
}

}  // namespace
}  // namespace tf::store_test
