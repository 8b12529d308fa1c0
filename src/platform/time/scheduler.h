// The scheduler: the routines and delayed calls of behaviours, and when the next
// of them is due. It reads the frame clock it is given and never advances it.
//
// Invariants: every entry belongs to an owner, known by its address and a liveness
// token; once the token has expired nothing of that owner resumes or runs again.
// Routines resume in start order, due calls in due order (ties: the order they
// were scheduled in). A routine that stops itself by name is destroyed only once
// it has suspended, so its frame is never freed while it runs.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace tf {

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler() { Clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Whose an entry is: `id` tells owners apart, `token` tells whether it lives.
    struct Owner {
        std::weak_ptr<void> token;
        const void* id = nullptr;
    };

    // ---- routines: the first step runs inside Start; a named one is traced
    void Start(Owner owner, Routine routine, std::string name);
    void Stop(const void* owner, std::string_view name);  // empty name: all of the owner's
    bool IsRunning(const void* owner, std::string_view name) const;
    std::size_t routineCount() const;
    // Resumes the routines whose wait is over: `Seconds` is the frame's routine step
    // (next-frame and elapsed-seconds waits), `EndOfFrame` the end-of-frame step.
    void ResumeDue(WaitKind step);
    // Set while the end-of-frame step runs: a routine that waits for the end of the
    // frame from there waits for the next frame's.
    bool inEndOfFrame = false;

    // ---- delayed calls, in scaled game time; traced
    void Invoke(Owner owner, std::string name, std::function<void()> fn, float delay);
    bool IsInvoking(const void* owner, std::string_view name) const;
    void Cancel(const void* owner, std::string_view name);  // empty name: all of the owner's
    void RunDueCalls();

    // ---- when something is due (for an idle window's sleep)
    // A live routine waits for a frame (not for seconds): the next frame has work.
    bool WaitsForAFrame() const;
    // The earliest game time a routine or a call waits for; none when nothing waits.
    std::optional<double> EarliestDeadline() const;

    // Drops finished routines and the entries of owners that have gone.
    void Collect();
    // Destroys every routine and forgets every call.
    void Clear();

private:
    struct Task {
        std::uint64_t id = 0;
        Routine::Handle handle;
        Owner owner;
        std::string name;
        WaitKind wait = WaitKind::None;
        double deadline = 0;
        std::uint64_t readyFrame = 0;  // NextFrame / EndOfFrame: earliest frame
        bool dead = false;
        bool running = false;
    };
    struct Call {
        std::uint64_t id = 0;
        Owner owner;
        std::string name;
        std::function<void()> fn;
        double due = 0;
    };

    void Resume(Task& task);
    void ScheduleAfterStep(Task& task);

    const Clock& clock_;
    std::deque<Task> tasks_;
    std::uint64_t nextTaskId_ = 1;
    std::vector<Call> calls_;
    std::uint64_t nextCallId_ = 1;
};

}  // namespace tf
