// Crash safety: a child saving in a tight loop is killed with SIGKILL at many moments; after
// every kill the file must open cleanly holding a state the child had really saved. (A kill
// keeps the page cache, so this cannot show that the syncs are there; io_seam_test does.)
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "hard_support.h"
#include "platform/store/store.h"
#include "save_loop_state.h"
#include "store_test_support.h"

extern char** environ;

namespace tf::store_test {
namespace {

struct ChildRun {
    bool reported = false;  // at least one save was reported before the kill
    std::int32_t last = 0;  // last counter reported
    std::string error;
};

// Starts the child, waits for its first save, lets it run for `delay`, then kills it.
ChildRun KillSaveLoopAfter(const std::filesystem::path& dir, std::chrono::microseconds delay) {
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0) return {false, 0, "pipe failed"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string helper = TF_STORE_SAVE_LOOP, folder = dir.string();
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(folder.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return {false, 0, std::string("spawn failed: ") + std::strerror(spawned)};
    }

    std::string received;
    auto drain = [&](int timeout_ms) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) return false;
        received.append(buf, static_cast<std::size_t>(n));
        return true;
    };
    while (received.size() < 4 && drain(10000)) {
    }
    if (received.size() < 4) run.error = "child made no save";
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (drain(-1)) {
    }
    ::close(fds[0]);
    if (run.error.empty() && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        run.error = "child ended by itself, status " + std::to_string(status);
    if (received.size() >= 4) {
        run.reported = true;
        std::memcpy(&run.last, received.data() + (received.size() / 4 - 1) * 4, 4);
    }
    return run;
}

TEST(CrashSafetyTest, KilledMidSaveLeavesTheLastOrNextState) {
    TempDir dir;
    std::mt19937 rng(1234);
    std::int32_t durable = 0;  // the newest counter known to be on disk
    Figures figures("kill during save");
    const int kills = Rounds(40);
    for (int kill = 0; kill < kills; ++kill) {
        ++figures.tried;
        const int failures_before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        SCOPED_TRACE("kill #" + std::to_string(kill));
        const ChildRun run = KillSaveLoopAfter(dir.path(), std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
        ASSERT_EQ(run.error, "");
        ASSERT_TRUE(run.reported);
        ASSERT_GT(run.last, durable);

        TraceRecorder trace;
        auto store = OpenFileStore({dir.path(), kSaveLoopKey});
        EXPECT_TRUE(trace.Of("warn").empty());
        ASSERT_TRUE(FilesStartingWith(dir.path(), "prefs.dat.corrupt-").empty());
        const std::int32_t counter = store->GetInt("counter");
        // The kill can land after a save reached the disk but before it was reported.
        EXPECT_TRUE(counter == run.last || counter == run.last + 1) << counter << " vs reported " << run.last;
        EXPECT_EQ(CheckSaveLoopState(*store), "");
        durable = counter;
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failures_before)
            ++figures.failed;
    }
}

}  // namespace
}  // namespace tf::store_test
