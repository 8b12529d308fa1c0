// The store's system calls seen through the test file system: the order that makes a save
// durable, saving on filesystems without hard links, writes that come back short, and a folder
// that cannot be written (a read-only filesystem, which no permission bit can fake for root).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "faulty_file_system.h"
#include "platform/store/store.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Index of the first call from `from` on that matches, or -1.
int Find(const std::vector<FaultyFileSystem::Call>& calls, std::size_t from, Op op, const std::string& prefix) {
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].op == op && StartsWith(calls[i].name, prefix)) return static_cast<int>(i);
    return -1;
}

TEST(IoSeamTest, SaveSyncsTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
    // A kill keeps the page cache, so only the order of calls can show that a power cut would
    // still find the old or the new file, never an empty one.
    TempDir dir;
    FaultyFileSystem files;
    auto store = OpenFileStore({dir.path(), "seam-key", &files});
    store->SetInt("a", 1);
    const std::size_t from = files.calls.size();
    ASSERT_TRUE(store->Save());
    const auto& c = files.calls;
    int last_write = -1;
    for (std::size_t i = from; i < c.size(); ++i)
        if (c[i].op == Op::kWrite && StartsWith(c[i].name, "prefs.dat.tmp-")) last_write = static_cast<int>(i);
    const int file_sync = Find(c, from, Op::kFsync, "prefs.dat.tmp-");
    const int file_close = Find(c, from, Op::kClose, "prefs.dat.tmp-");
    const int rename = Find(c, from, Op::kRename, "prefs.dat.tmp-");
    const int folder_sync = Find(c, from, Op::kFsync, "<folder>");
    ASSERT_GE(last_write, 0);
    EXPECT_LT(last_write, file_sync);
    EXPECT_LT(file_sync, file_close);
    EXPECT_LT(file_close, rename);
    EXPECT_LT(rename, folder_sync);
    EXPECT_EQ(c[static_cast<std::size_t>(rename)].name.substr(c[static_cast<std::size_t>(rename)].name.find(" -> ")),
              " -> prefs.dat");
}

TEST(IoSeamTest, KeyFileIsCreatedExclusivelyWhereHardLinksAreUnsupported) {
    for (int err : {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(ErrnoName(err));
        ScopedEnv no_env_key("TILEFALL_STORE_KEY", std::nullopt);
        TempDir dir;
        FaultyFileSystem files;
        files.FailAll(Op::kLink, err);
        TraceRecorder trace;
        auto store = OpenFileStore({dir.path(), "", &files});
        store->SetInt("best", 900);
        ASSERT_TRUE(store->Save());
        EXPECT_TRUE(trace.Of("warn").empty());
        EXPECT_TRUE(files.fired());
        struct stat st{};
        ASSERT_EQ(::stat((dir / "store.key").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(FilesStartingWith(dir.path(), "store.key.tmp").empty());
        store.reset();
        EXPECT_EQ(OpenFileStore({dir.path(), ""})->GetInt("best"), 900);
    }
}

TEST(IoSeamTest, KeyFileMadeMeanwhileByAnotherIsNeverReplacedByTheFallback) {
    ScopedEnv no_env_key("TILEFALL_STORE_KEY", std::nullopt);
    TempDir dir;
    // The other copy's key appears between our temporary and our create: link() is
    // unsupported, so the exclusive create meets it and must adopt it.
    struct Racing : FaultyFileSystem {
        std::filesystem::path key;
        int Link(const std::string& from, const std::string& to) override {
            WriteBytes(key, "the other copy's key\n");
            errno = EPERM;
            calls.push_back({Op::kLink, from + " -> " + to, true, EPERM});
            return -1;
        }
    } files;
    files.key = dir / "store.key";
    auto store = OpenFileStore({dir.path(), "", &files});
    store->SetInt("x", 3);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadBytes(dir / "store.key"), "the other copy's key\n");
    store.reset();
    EXPECT_EQ(OpenFileStore({dir.path(), "the other copy's key"})->GetInt("x"), 3);
}

TEST(IoSeamTest, FailedLinkIsAFailedSaveAndTheNextSaveTriesAgain) {
    ScopedEnv no_env_key("TILEFALL_STORE_KEY", std::nullopt);
    TempDir dir;
    FaultyFileSystem files;
    files.FailAll(Op::kLink, EIO);
    auto store = OpenFileStore({dir.path(), "", &files});
    store->SetInt("best", 5);
    TraceRecorder trace;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(trace.Of("warn").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "store.key"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.dat"));
    EXPECT_TRUE(FilesStartingWith(dir.path(), "store.key.tmp").empty());
    files.FailAll(Op::kLink, 0);
    EXPECT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(OpenFileStore({dir.path(), ""})->GetInt("best"), 5);
}

TEST(IoSeamTest, ShortWritesStillProduceTheWholeFile) {
    TempDir dir;
    FaultyFileSystem files;
    files.maxWrite = 7;
    auto store = OpenFileStore({dir.path(), "seam-key", &files});
    for (int i = 0; i < 40; ++i) store->SetInt("key-" + std::to_string(i), i * 1000);
    ASSERT_TRUE(store->Save());
    store.reset();
    auto again = OpenFileStore({dir.path(), "seam-key"});
    for (int i = 0; i < 40; ++i) EXPECT_EQ(again->GetInt("key-" + std::to_string(i)), i * 1000);
}

TEST(IoSeamTest, ReadOnlyFolderFailsEverySaveAndKeepsTheOldFile) {
    TempDir dir;
    {
        auto store = OpenFileStore({dir.path(), "seam-key"});
        store->SetInt("best", 100);
        ASSERT_TRUE(store->Save());
    }
    const std::string before = ReadBytes(dir / "prefs.dat");
    FaultyFileSystem files;
    files.readOnly = true;
    auto store = OpenFileStore({dir.path(), "seam-key", &files});
    EXPECT_EQ(store->GetInt("best"), 100);
    store->SetInt("best", 200);
    TraceRecorder trace;
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(trace.Of("warn").size(), 2u);  // each failed save says why
    EXPECT_EQ(ReadBytes(dir / "prefs.dat"), before);
    EXPECT_EQ(store->saveRecord().failures, 2u);
    EXPECT_TRUE(store->saveRecord().lastFailed);
    // The folder becomes writable: the next save writes everything kept in memory meanwhile.
    files.readOnly = false;
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->saveRecord().lastFailed);
    store.reset();
    EXPECT_EQ(OpenFileStore({dir.path(), "seam-key"})->GetInt("best"), 200);
}

}  // namespace
}  // namespace tf::store_test
