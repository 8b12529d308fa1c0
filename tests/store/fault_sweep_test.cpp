// The I/O fault sweep: a whole open-and-save is run once cleanly to count its calls, then once
// for every call of every kind that can lose data, with that one call failing. Whatever fails,
// the folder must afterwards hold the old state or the new one, whole; a save reported done must
// have written the new one; a failure during the save must be reported as one; and nothing of
// ours may be left behind. The soak then runs many saves with faults at random.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "faulty_file_system.h"
#include "hard_support.h"
#include "platform/store/store.h"
#include "save_loop_state.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

struct Outcome {
    bool saved = false;
    bool fired_in_save = false;  // a call that matters failed during Save itself
    std::string fault;           // empty: every rule held
    std::string failed_call;     // the last call that mattered and failed during Save
};

bool Matters(const FaultyFileSystem::Call& call) {
    // Without its lock file the store saves unlocked, after saying so: a choice, not a loss.
    if (call.name == "store.lock") return false;
    // An interrupted read or write is simply made again.
    if (call.err == EINTR && (call.op == Op::kRead || call.op == Op::kWrite)) return false;
    // Closing a descriptor that was only read loses nothing; every other failed call does.
    if (call.op == Op::kClose || call.op == Op::kRead)
        return call.name.rfind("prefs.dat.tmp", 0) == 0 || call.name.rfind("store.key", 0) == 0;
    return call.op != Op::kUnlink && call.op != Op::kFlock;
}

// Opens dir through files, writes state `next` and saves; then checks the folder with the real
// file system. `before` is the state on disk beforehand (0: none).
Outcome OpenAndSave(const fs::path& dir, FaultyFileSystem& files, std::int32_t before, std::int32_t next) {
    Outcome out;
    {
        auto store = OpenFileStore({dir, "", &files});
        WriteSaveLoopState(*store, next);
        const std::size_t from = files.calls.size();
        out.saved = store->Save();
        for (std::size_t i = from; i < files.calls.size(); ++i)
            if (files.calls[i].failed && Matters(files.calls[i])) {
                out.fired_in_save = true;
                out.failed_call = std::string(OpName(files.calls[i].op)) + " " + files.calls[i].name + ": " +
                                  ErrnoName(files.calls[i].err);
            }
    }
    TraceRecorder trace;
    auto check = OpenFileStore({dir, ""});
    const std::int32_t found = check->GetInt("counter");
    if (!trace.Of("warn").empty()) out.fault = "reopening warned: " + trace.Of("warn")[0];
    else if (std::string wrong = CheckSaveLoopState(*check); !wrong.empty()) out.fault = "mixed state: " + wrong;
    else if (found != before && found != next) out.fault = "holds " + std::to_string(found);
    else if (out.saved && found != next) out.fault = "a save reported done is not there";
    else if (out.fired_in_save && out.saved) out.fault = "a failed call was reported as a done save: " + out.failed_call;
    else if (!FilesStartingWith(dir, "prefs.dat.tmp").empty() || !FilesStartingWith(dir, "store.key.tmp").empty())
        out.fault = "a temporary was left behind";
    return out;
}

struct Sweep {
    Op op;
    int err;
};

TEST(FaultSweepTest, EveryFailingCallLeavesTheOldOrTheNewStateAndIsReported) {
    ScopedEnv no_env_key("TILEFALL_STORE_KEY", std::nullopt);
    Figures figures("I/O fault seam sweep");
    const Sweep sweeps[] = {{Op::kOpen, EIO},   {Op::kOpen, EACCES}, {Op::kWrite, EIO},  {Op::kWrite, ENOSPC},
                            {Op::kFsync, EIO},  {Op::kClose, EIO},   {Op::kRename, EIO}, {Op::kRename, EXDEV},
                            {Op::kLink, EIO},   {Op::kLink, EPERM},  {Op::kRead, EIO}};
    // A fresh folder (the key is made too) and one with a save already in it.
    for (const bool fresh : {true, false}) {
        const std::int32_t before = fresh ? 0 : 41;
        auto prepare = [&](const TempDir& dir) {
            if (fresh) return;
            auto store = OpenFileStore({dir.path(), ""});
            WriteSaveLoopState(*store, before);
            ASSERT_TRUE(store->Save());
        };
        for (const Sweep& sweep : sweeps) {
            int count = 0;
            {
                TempDir dir;
                prepare(dir);
                FaultyFileSystem clean;
                const Outcome o = OpenAndSave(dir.path(), clean, before, 42);
                ASSERT_TRUE(o.saved && o.fault.empty()) << o.fault;
                for (const auto& call : clean.calls) count += call.op == sweep.op;
            }
            for (int nth = 1; nth <= count; ++nth) {
                SCOPED_TRACE(std::string(fresh ? "fresh folder" : "folder with a save") + ", " + OpName(sweep.op) +
                             " #" + std::to_string(nth) + " fails with " + ErrnoName(sweep.err));
                TempDir dir;
                prepare(dir);
                FaultyFileSystem files;
                files.FailNth(sweep.op, nth, sweep.err);
                const Outcome o = OpenAndSave(dir.path(), files, before, 42);
                ++figures.tried;
                if (!o.fault.empty()) {
                    ++figures.failed;
                    ADD_FAILURE() << o.fault;
                }
            }
        }
    }
    EXPECT_GT(figures.tried, 50);  // the sweep really reached the calls it is about
}

TEST(FaultSweepTest, RandomFaultsAcrossManySavesNeverLoseADoneSave) {
    ScopedEnv no_env_key("TILEFALL_STORE_KEY", std::nullopt);
    Figures figures("random I/O faults");
    std::mt19937 rng(99);
    const Op kinds[] = {Op::kOpen, Op::kRead, Op::kWrite, Op::kFsync, Op::kClose, Op::kRename, Op::kLink};
    const int errs[] = {EIO, ENOSPC, EACCES, EPERM, EINTR};
    TempDir dir;
    std::int32_t durable = 0;
    long done = 0;
    const int rounds = Rounds(300);
    for (int r = 0; r < rounds && figures.failed < 5; ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        FaultyFileSystem files;
        const int percent = std::uniform_int_distribution<int>(1, 30)(rng);
        files.decide = [&](Op op, const std::string&) {
            for (Op kind : kinds)
                if (op == kind && std::uniform_int_distribution<int>(1, 100)(rng) <= percent)
                    return errs[rng() % std::size(errs)];
            return 0;
        };
        const Outcome o = OpenAndSave(dir.path(), files, durable, durable + 1);
        ++figures.tried;
        if (!o.fault.empty()) {
            ++figures.failed;
            ADD_FAILURE() << o.fault;
        }
        // The outcome on disk is the new state only if it got there; either is fine as a base.
        auto now = OpenFileStore({dir.path(), ""});
        durable = now->GetInt("counter");
        done += o.saved;
        // A key file moved aside by a fault starts a new key; the states stay comparable.
    }
    std::printf("random I/O faults: %ld of %d saves done\n", done, rounds);
    EXPECT_GT(done, 0);
}

}  // namespace
}  // namespace tf::store_test
