// Things that are not regular files where prefs.dat or store.key should be: a named pipe (which
// would block a plain open forever), a socket, a device, symbolic links and a folder. Each must
// be set aside as it is (or, when it cannot be moved, left alone with saving refused), reported
// once, and followed by a fresh start - and none may block: an alarm fails the test instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "faulty_file_system.h"
#include "platform/store/store.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

// A hang becomes a crash with a clear cause instead of a CI job that never ends.
class HangGuard {
public:
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
};

enum class Kind { kFifo, kSocket, kDevice, kDanglingLink, kLinkToFile, kLinkLoop, kFolder };

struct KindCase {
    const char* name;
    Kind kind;
    mode_t type;  // what lstat must find at the set-aside name
};

const KindCase kKinds[] = {
    {"named pipe", Kind::kFifo, S_IFIFO},
    {"socket", Kind::kSocket, S_IFSOCK},
    {"device", Kind::kDevice, S_IFCHR},
    {"dangling symbolic link", Kind::kDanglingLink, S_IFLNK},
    {"symbolic link to a regular file", Kind::kLinkToFile, S_IFLNK},
    {"symbolic link loop", Kind::kLinkLoop, S_IFLNK},
    {"folder", Kind::kFolder, S_IFDIR},
};

// Makes the thing at path; false (with why) when this machine does not allow it.
bool Make(Kind kind, const fs::path& path, std::string& why) {
    switch (kind) {
        case Kind::kFifo:
            return ::mkfifo(path.c_str(), 0600) == 0;
        case Kind::kSocket:
            return MakeSocketAt(path);
        case Kind::kDevice:
            // A copy of /dev/null's node needs root (CI's user); elsewhere the case is skipped.
            if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) return true;
            why = std::string("mknod: ") + std::strerror(errno);
            return false;
        case Kind::kDanglingLink:
            return ::symlink("nowhere-at-all", path.c_str()) == 0;
        case Kind::kLinkToFile: {
            const fs::path target = path.parent_path() / "elsewhere";
            WriteBytes(target, "0123456789abcdef0123456789abcdef\n");
            return ::symlink(target.c_str(), path.c_str()) == 0;
        }
        case Kind::kLinkLoop:
            return ::symlink(path.filename().c_str(), path.c_str()) == 0;
        case Kind::kFolder:
            return ::mkdir(path.c_str(), 0700) == 0;
    }
    return false;
}

mode_t TypeAt(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

class SpecialFileTest : public ::testing::TestWithParam<const char*> {
protected:
    ScopedEnv no_env_key_{"TILEFALL_STORE_KEY", std::nullopt};
};

TEST_P(SpecialFileTest, IsSetAsideReportedAndReplacedByAFreshFile) {
    const std::string file = GetParam();
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(file + " is a " + k.name);
        TempDir dir;
        std::string why;
        if (!Make(k.kind, dir / file.c_str(), why)) {
            // Only a device node needs rights a developer may lack; CI runs as root.
            if (k.kind == Kind::kDevice && errno == EPERM) {
                std::printf("note: no device case without root (%s)\n", why.c_str());
                continue;
            }
            ADD_FAILURE() << "cannot make it here: " << why;
            continue;
        }
        HangGuard guard;
        TraceRecorder trace;
        auto store = OpenFileStore({dir.path(), ""});
        const auto aside = FilesStartingWith(dir.path(), file + ".corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TypeAt(aside[0]), k.type);
        // A key replaced means the old prefs.dat cannot be read either; here there is none.
        const auto warns = trace.Of("warn");
        ASSERT_EQ(warns.size(), 1u);
        EXPECT_NE(warns[0].find(aside[0].filename().string()), std::string::npos) << warns[0];
        store->SetInt("after", 4);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(TypeAt(dir / file.c_str()), S_IFREG);
        store.reset();
        EXPECT_EQ(OpenFileStore({dir.path(), ""})->GetInt("after"), 4);
        EXPECT_EQ(trace.Of("warn").size(), 1u);
    }
}

TEST_P(SpecialFileTest, ThatCannotBeMovedIsLeftAloneWithoutBlocking) {
    const std::string file = GetParam();
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / file.c_str()).c_str(), 0600), 0);
    FaultyFileSystem files;
    files.FailAll(Op::kRename, EACCES);
    HangGuard guard;
    TraceRecorder trace;
    auto store = OpenFileStore({dir.path(), "", &files});
    store->SetInt("a", 1);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(TypeAt(dir / file.c_str()), S_IFIFO);
    EXPECT_TRUE(FilesStartingWith(dir.path(), file + ".corrupt-").empty());
    if (file == "store.key") {
        EXPECT_FALSE(fs::exists(dir / "prefs.dat"));
    }
    EXPECT_EQ(trace.Of("warn").size(), 2u);  // one on open, one for the refused save
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialFileTest, ::testing::Values("prefs.dat", "store.key"),
                         [](const auto& info) { return std::string(info.param) == "prefs.dat" ? "Prefs" : "Key"; });

}  // namespace
}  // namespace tf::store_test
