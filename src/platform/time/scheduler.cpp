// The scheduler's routines and delayed calls. See scheduler.h for the order rules.
#include "platform/time/scheduler.h"

#include <algorithm>

#include "platform/core/trace.h"

namespace tf {

// ---------------------------------------------------------------- routines

void Scheduler::Start(Owner owner, Routine routine, std::string name) {
    if (!name.empty()) trace::Emit("routine-start", trace::Quote(name));
    Task task;
    task.id = nextTaskId_++;
    // From here the task owns the coroutine frame, which Stop, Collect or Clear destroys.
    task.handle = routine.Release();
    task.owner = std::move(owner);
    task.name = std::move(name);
    tasks_.push_back(std::move(task));
    // The task is stored before its first step, so that Resume can find it again by id and the
    // routine can already be stopped by name from within.
    Resume(tasks_.back());
}

void Scheduler::Resume(Task& task) {
    // tasks_ may grow while this runs (the routine starts others): find it again by id.
    std::uint64_t id = task.id;
    // A routine whose owner has gone is not resumed; its frame stays until Collect destroys it.
    if (task.dead || task.owner.token.expired()) {
        task.dead = true;
        return;
    }
    Routine::Handle h = task.handle;
    Routine::Handle step = Routine::Innermost(h);
    task.running = true;
    // Clears the wait left from the last step, so ScheduleAfterStep sees only what this step asks
    // for.
    step.promise().wait = WaitKind::None;
    step.resume();
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [id](const Task& t) { return t.id == id; });
    if (it == tasks_.end()) return;
    it->running = false;
    // This asks the outermost routine: when an inner one ends, its caller goes on within the same
    // resume, so the task is finished only when the outer one is.
    if (h.done()) {
        it->dead = true;
        return;
    }
    ScheduleAfterStep(*it);
}

void Scheduler::ScheduleAfterStep(Task& task) {
    // The innermost routine is looked up afresh, since the step may have begun or ended an awaited
    // one.
    auto& promise = Routine::Innermost(task.handle).promise();
    task.wait = promise.wait;
    switch (task.wait) {
        case WaitKind::Seconds:
            task.deadline = clock_.time + promise.seconds;
            // Even a wait of zero seconds gives up the rest of this frame: asked for in frame 10,
            // it can resume in frame 11 at the earliest.
            task.readyFrame = clock_.frameCount + 1;
            break;
        case WaitKind::NextFrame:
            task.readyFrame = clock_.frameCount + 1;
            break;
        case WaitKind::EndOfFrame:
            // Asked for before the end-of-frame step of frame 7, the wait is over in frame 7;
            // asked for during that step, in frame 8. Without this a routine could be due again in
            // the frame it has just finished.
            task.readyFrame = inEndOfFrame ? clock_.frameCount + 1 : clock_.frameCount;
            break;
        case WaitKind::None:
            // Awaited something that is not a frame wait: treat as the next frame.
            task.wait = WaitKind::NextFrame;
            task.readyFrame = clock_.frameCount + 1;
            break;
    }
}

// Works in two passes, because a resumed routine may start or stop others and so change tasks_.
// The due ids are gathered first, in the order the tasks are stored, and a routine started
// meanwhile is not among them. Any step but EndOfFrame serves both next-frame and timed waits.
void Scheduler::ResumeDue(WaitKind step) {
    std::vector<std::uint64_t> ready;
    for (const Task& t : tasks_) {
        if (t.dead || t.running || t.owner.token.expired()) continue;
        if (t.readyFrame > clock_.frameCount) continue;
        if (step == WaitKind::EndOfFrame) {
            if (t.wait == WaitKind::EndOfFrame) ready.push_back(t.id);
        } else if (t.wait == WaitKind::NextFrame || (t.wait == WaitKind::Seconds && Reached(clock_.time, t.deadline))) {
            ready.push_back(t.id);
        }
    }
    for (std::uint64_t id : ready) {
        auto it = std::find_if(tasks_.begin(), tasks_.end(), [id](const Task& t) { return t.id == id; });
        if (it == tasks_.end() || it->dead) continue;
        Resume(*it);
    }
}

// An empty name stops all of the owner's routines.
void Scheduler::Stop(const void* owner, std::string_view name) {
    for (Task& t : tasks_) {
        if (t.owner.id != owner || t.dead) continue;
        if (!name.empty() && t.name != name) continue;
        if (!t.name.empty()) trace::Emit("routine-stop", trace::Quote(t.name));
        t.dead = true;
        // A routine that stops itself is still executing in its frame, so it is only marked dead
        // here; Collect destroys the frame once Resume has cleared the running flag.
        if (!t.running && t.handle) {
            t.handle.destroy();
            t.handle = {};
        }
    }
    std::erase_if(tasks_, [](const Task& t) { return t.dead && !t.running && !t.handle; });
}

// The name must match exactly: unlike in Stop, an empty one finds only unnamed routines.
bool Scheduler::IsRunning(const void* owner, std::string_view name) const {
    for (const Task& t : tasks_)
        if (t.owner.id == owner && !t.dead && !t.owner.token.expired() && t.name == name) return true;
    return false;
}

std::size_t Scheduler::routineCount() const {
    std::size_t n = 0;
    for (const Task& t : tasks_)
        if (!t.dead && !t.owner.token.expired()) ++n;
    return n;
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::Invoke(Owner owner, std::string name, std::function<void()> fn, float delay) {
    trace::Emit("invoke", trace::Quote(name) + " delay=" + trace::Num(delay));
    Call call;
    call.id = nextCallId_++;
    call.owner = std::move(owner);
    call.name = std::move(name);
    call.fn = std::move(fn);
    // The delay counts in scaled game time. Even a delay of zero does not run the call here; it
    // waits for RunDueCalls.
    call.due = clock_.time + delay;
    calls_.push_back(std::move(call));
}

bool Scheduler::IsInvoking(const void* owner, std::string_view name) const {
    for (const Call& c : calls_)
        if (c.owner.id == owner && !c.owner.token.expired() && c.name == name) return true;
    return false;
}

void Scheduler::Cancel(const void* owner, std::string_view name) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner.id == owner && (name.empty() || c.name == name); });
}

void Scheduler::RunDueCalls() {
    // The due calls are chosen first (by id, in due order); each is looked up again
    // just before it runs, so one that an earlier call cancelled, or whose owner
    // went, does not run. Calls scheduled meanwhile wait for the next frame.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const Call& c : calls_)
        if (!c.owner.token.expired() && Reached(clock_.time, c.due)) due.emplace_back(c.due, c.id);
    // Pairs sort by due time, then by id, so calls due at the same moment run in the order they
    // were made: ids 4, 5 and 6 due at 2.0, 1.5 and 1.5 run as 5, 6, 4.
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = std::find_if(calls_.begin(), calls_.end(), [id = id](const Call& c) { return c.id == id; });
        if (it == calls_.end()) continue;
        bool alive = !it->owner.token.expired();
        // The function and name are moved out because the erase below destroys the stored call.
        std::function<void()> fn = std::move(it->fn);
        std::string name = std::move(it->name);
        calls_.erase(it);  // before it runs: it may schedule or cancel others
        if (!alive) continue;
        trace::Emit("call", trace::Quote(name));
        fn();
    }
}

// ---------------------------------------------------------------- due times, upkeep

bool Scheduler::WaitsForAFrame() const {
    for (const Task& t : tasks_)
        if (!t.dead && t.wait != WaitKind::Seconds) return true;
    return false;
}

// Empty when nothing is timed. The result may already lie in the past, and entries whose owner has
// gone count until Collect removes them.
std::optional<double> Scheduler::EarliestDeadline() const {
    std::optional<double> earliest;
    auto take = [&](double when) {
        if (!earliest || when < *earliest) earliest = when;
    };
    for (const Task& t : tasks_)
        if (!t.dead && t.wait == WaitKind::Seconds) take(t.deadline);
    for (const Call& c : calls_) take(c.due);
    return earliest;
}

void Scheduler::Collect() {
    std::erase_if(tasks_, [](const Task& t) {
        if (!t.dead && !t.owner.token.expired()) return false;
        // A frame must not be destroyed while it executes, so a running task is left for a later
        // Collect.
        if (t.running) return false;
        if (auto h = t.handle) h.destroy();  // a copy: some libraries only destroy through a non-const handle
        return true;
    });
    std::erase_if(calls_, [](const Call& c) { return c.owner.token.expired(); });
}

// Destroys each frame without looking at the running flag, so it must not be called from inside a
// routine's step. Awaited inner routines go with their outer frame.
void Scheduler::Clear() {
    for (auto& task : tasks_)
        if (task.handle) task.handle.destroy();
    tasks_.clear();
    calls_.clear();
}

}  // namespace tf
