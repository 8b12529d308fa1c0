// Two copies of the game saving into one folder at the same moment, over and over: the file must
// never be damaged and no save may be reported done that the folder does not hold. Half the
// rounds run on a filesystem that cannot lock, where the unique temporaries alone keep the file
// whole (and the last save to finish wins).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "hard_support.h"
#include "platform/store/prefs_codec.h"
#include "platform/store/store.h"
#include "save_loop_state.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

constexpr int kSavesPerCopy = 5;

// One copy of the game: waits until the gate opens, then saves kSavesPerCopy new states and
// reports each result as a counter (negative: that save was refused).
[[noreturn]] void RunCopy(const fs::path& dir, int gate, int report, bool lockless) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);  // each refused copy says why; 300 times is noise
    char c;
    while (::read(gate, &c, 1) < 0 && errno == EINTR) {
    }
    FaultyFileSystem files;
    if (lockless) files.FailAll(Op::kFlock, ENOLCK);
    auto store = OpenFileStore({dir, kSaveLoopKey, &files});
    std::int32_t counter = store->GetInt("counter");
    for (int i = 0; i < kSavesPerCopy; ++i) {
        ++counter;
        WriteSaveLoopState(*store, counter);
        const std::int32_t result = store->Save() ? counter : -counter;
        if (::write(report, &result, sizeof result) != sizeof result) ::_exit(4);
    }
    store.reset();
    ::_exit(0);
}

struct Round {
    std::vector<std::int32_t> done;  // counters of saves reported done
    int refused = 0;
    long looks = 0;     // times the file was read while the copies ran
    std::string error;
};

// Empty when prefs.dat is absent or a whole, consistent save; read straight from the disk while
// the copies run, so a file damaged for a moment and then overwritten is still caught.
std::string LookAtFile(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir / "prefs.dat", ec)) return {};
    const std::string bytes = ReadBytes(dir / "prefs.dat");
    std::string reason;
    static const store_detail::SecretKey key = store_detail::DeriveKey(kSaveLoopKey);
    const auto entries = store_detail::Decode(bytes, key, reason);
    if (!entries) return "prefs.dat was damaged while the copies ran (" + reason + ")";
    auto copy = CreateMemoryStore();
    for (const auto& [k, v] : *entries) copy->SetInt(k, v);
    if (std::string wrong = CheckSaveLoopState(*copy); !wrong.empty()) return "prefs.dat held a mixed state: " + wrong;
    return {};
}

Round RunTwoCopies(const fs::path& dir, bool lockless) {
    Round round;
    int gate[2];
    if (::pipe(gate) != 0) return {{}, 0, 0, "pipe failed"};
    int reports[2][2];
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
        if (::pipe(reports[i]) != 0) return {{}, 0, 0, "pipe failed"};
        pids[i] = ::fork();
        if (pids[i] == 0) {
            ::close(gate[1]);
            ::close(reports[i][0]);
            RunCopy(dir, gate[0], reports[i][1], lockless);
        }
        ::close(reports[i][1]);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // both copies start now
    bool open[2] = {true, true};
    while (open[0] || open[1]) {
        pollfd p[2] = {{reports[0][0], POLLIN, 0}, {reports[1][0], POLLIN, 0}};
        ::poll(p, 2, 0);
        for (int i = 0; i < 2; ++i) {
            if (!open[i] || !(p[i].revents & (POLLIN | POLLHUP))) continue;
            std::int32_t value;
            if (::read(reports[i][0], &value, sizeof value) != sizeof value) {
                open[i] = false;
            } else if (value > 0) {
                round.done.push_back(value);
            } else {
                ++round.refused;
            }
        }
        ++round.looks;
        if (std::string fault = LookAtFile(dir); !fault.empty() && round.error.empty()) round.error = fault;
    }
    for (int i = 0; i < 2; ++i) {
        ::close(reports[i][0]);
        int status = 0;
        ::waitpid(pids[i], &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            round.error = "copy " + std::to_string(i) + " ended with status " + std::to_string(status);
    }
    return round;
}

TEST(TwoCopiesTest, NeitherDamagesTheFileNorReportsASaveThatIsNotThere) {
    TempDir dir;
    Figures figures("two copies saving at once");
    long done = 0, refused = 0, looks = 0;
    std::int32_t durable = 0;
    const int rounds = Rounds(300);
    for (int r = 0; r < rounds; ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        const bool lockless = r % 2 == 1;
        const Round round = RunTwoCopies(dir.path(), lockless);
        ++figures.tried;
        done += static_cast<long>(round.done.size());
        refused += round.refused;
        looks += round.looks;

        TraceRecorder trace;
        auto store = OpenFileStore({dir.path(), kSaveLoopKey});
        const std::int32_t counter = store->GetInt("counter");
        std::string fault = round.error;
        if (!trace.Of("warn").empty()) fault = "the file was damaged: " + trace.Of("warn")[0];
        else if (!FilesStartingWith(dir.path(), "prefs.dat.corrupt-").empty()) fault = "a file was set aside";
        else if (std::string wrong = CheckSaveLoopState(*store); !wrong.empty()) fault = "mixed state: " + wrong;
        else if (!FilesStartingWith(dir.path(), "prefs.dat.tmp").empty()) fault = "a temporary was left behind";
        else if (round.done.empty() ? counter != durable
                                    : std::find(round.done.begin(), round.done.end(), counter) == round.done.end())
            fault = "the file holds " + std::to_string(counter) + ", which no save of this round reported";
        else if (!lockless && counter != *std::max_element(round.done.begin(), round.done.end()))
            fault = "a save reported done was lost under the lock";
        else if (round.done.size() + static_cast<std::size_t>(round.refused) != 2 * kSavesPerCopy)
            fault = "a copy did not report every save";
        store.reset();
        durable = counter;
        if (!fault.empty()) {
            ++figures.failed;
            ADD_FAILURE() << fault;
            if (figures.failed > 5) break;
        }
    }
    std::printf("two copies: %ld saves reported done, %ld refused by a read-only copy, file read %ld times meanwhile\n",
                done, refused, looks);
    EXPECT_GT(done, 0);
}

}  // namespace
}  // namespace tf::store_test
