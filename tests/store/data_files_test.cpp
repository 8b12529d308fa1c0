// The data folder's one way of reading and writing, against whatever is planted at a name: a
// read never follows a link of the data folder, never waits on a pipe and never takes more
// than its bound; a write replaces the name with a private file of its own and touches
// nothing a link points at.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/store/data_files.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

struct Planted {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& outside)> plant;
    bool writable;  // a write can replace it
};

const Planted kPlanted[] = {
    {"a link to a file outside", [](const auto& at, const auto& out) { fs::create_symlink(out / "victim", at); }, true},
    {"a dangling link", [](const auto& at, const auto& out) { fs::create_symlink(out / "nothing", at); }, true},
    {"a named pipe", [](const auto& at, const auto&) { ::mkfifo(at.c_str(), 0600); }, true},
    {"a socket", [](const auto& at, const auto&) { MakeSocketAt(at); }, true},
    {"a link to a pipe", [](const auto& at, const auto& out) {
         ::mkfifo((out / "pipe").c_str(), 0600);
         fs::create_symlink(out / "pipe", at);
     }, true},
    {"a folder", [](const auto& at, const auto&) { fs::create_directory(at); }, false},
};

TEST(DataFiles, WhateverIsPlantedAtANameIsNeitherFollowedNorWaitedOn) {
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.what);
        TempDir data, outside;
        WriteBytes(outside / "victim", "secret");
        p.plant(data / "audio.cfg", outside.path());
        ::alarm(20);  // a read or a write that waits on a pipe ends the test instead of hanging it
        std::string text;
        const FileRead read = ReadSmallFile(data / "audio.cfg", 4096, text, LinkRule::kRefuse);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.problem.empty());
        const std::string written = WriteDataFile(data.path(), "audio.cfg", {"SFX=0\n"});
        ::alarm(0);
        EXPECT_EQ(written.empty(), p.writable) << written;
        EXPECT_EQ(ReadBytes(outside / "victim"), "secret");
        EXPECT_FALSE(fs::exists(outside / "nothing"));
        if (p.writable) {
            struct stat st{};
            ASSERT_EQ(::lstat((data / "audio.cfg").c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            EXPECT_EQ(ReadBytes(data / "audio.cfg"), "SFX=0\n");
        }
        EXPECT_TRUE(FilesStartingWith(data.path(), "audio.cfg.tmp").empty()) << "a temporary was left";
    }
}

TEST(DataFiles, AFileAPlayerNamesMayBeALinkButNeverAPipeNorTooLarge) {
    TempDir dir;
    WriteBytes(dir / "game.txt", "seed 1\n");
    fs::create_symlink(dir / "game.txt", dir / "link.txt");
    ::mkfifo((dir / "pipe").c_str(), 0600);
    fs::create_symlink(dir / "pipe", dir / "pipe-link.txt");
    std::string text;
    EXPECT_TRUE(ReadSmallFile(dir / "link.txt", 64, text, LinkRule::kFollow).ok);
    EXPECT_EQ(text, "seed 1\n");
    EXPECT_FALSE(ReadSmallFile(dir / "link.txt", 64, text, LinkRule::kRefuse).ok);
    ::alarm(20);
    const FileRead pipe = ReadSmallFile(dir / "pipe-link.txt", 64, text, LinkRule::kFollow);
    ::alarm(0);
    EXPECT_FALSE(pipe.ok);
    EXPECT_NE(pipe.problem.find("named pipe"), std::string::npos) << pipe.problem;
    const FileRead large = ReadSmallFile(dir / "game.txt", 6, text, LinkRule::kFollow);
    EXPECT_FALSE(large.ok);
    EXPECT_NE(large.problem.find("larger than 6 bytes"), std::string::npos) << large.problem;
    const FileRead missing = ReadSmallFile(dir / "none.txt", 64, text, LinkRule::kFollow);
    EXPECT_TRUE(missing.missing);
}

// Two copies writing the same settings file at once never share a temporary and never leave
// a file mixed from both.
TEST(DataFiles, TwoWritersAtOnceLeaveOneWholeFile) {
    TempDir dir;
    const std::string a(20000, 'a'), b(30000, 'b');
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0; i < 200; ++i) WriteDataFile(dir.path(), "window.cfg", {a}, Durability::kCache);
        ::_exit(0);
    }
    for (int i = 0; i < 200; ++i) {
        WriteDataFile(dir.path(), "window.cfg", {b}, Durability::kCache);
        const std::string now = ReadBytes(dir / "window.cfg");
        ASSERT_TRUE(now == a || now == b) << "a mixed file of " << now.size() << " bytes";
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "window.cfg.tmp").empty());
}

}  // namespace
}  // namespace tf::store_test
