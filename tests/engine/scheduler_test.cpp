// The scheduler on a bare clock, with no engine and no objects: what the engine's
// routine and call steps rest on.
#include "platform/time/scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tf {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// One frame of the engine's schedule: the clock, the routine step, the due calls.
void Step(Clock& clock, Scheduler& s) {
    clock.Advance(kFrame);
    s.ResumeDue(WaitKind::Seconds);
    s.RunDueCalls();
}

// A scheduler on its own clock, one owner, and what ran, in order.
struct Schedule {
    Clock clock;
    Scheduler s{clock};
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> log;
    Scheduler::Owner Of() const { return {owner, owner.get()}; }
    void Note(std::string what, float delay) {
        s.Invoke(Of(), what, [this, what] { log.push_back(what); }, delay);
    }
};

Routine Ticks(std::vector<std::string>& log) {
    log.push_back("start");
    co_await WaitForSeconds{0.3f};
    log.push_back("after 0.3 s");
    co_await NextFrame{};
    log.push_back("next frame");
}

TEST(Scheduler, RunsRoutinesAndCallsOnTheClockAlone) {
    Schedule t;
    t.s.Start(t.Of(), Ticks(t.log), "ticks");
    t.Note("call", 0.2f);
    ASSERT_EQ(t.log, std::vector<std::string>{"start"});
    EXPECT_TRUE(t.s.IsRunning(t.owner.get(), "ticks"));
    ASSERT_TRUE(t.s.EarliestDeadline().has_value());
    EXPECT_DOUBLE_EQ(*t.s.EarliestDeadline(), 0.2f);

    int frames = 0;
    while (t.log.size() < 4 && frames < 100) {
        Step(t.clock, t.s);
        ++frames;
        t.s.Collect();
    }
    EXPECT_EQ(t.log, (std::vector<std::string>{"start", "call", "after 0.3 s", "next frame"}));
    EXPECT_EQ(frames, 19);  // 18 frames of 1/60 s are 0.3 s; one more for the next frame
    EXPECT_EQ(t.s.routineCount(), 0u);
    EXPECT_FALSE(t.s.EarliestDeadline().has_value());
}

TEST(Scheduler, NothingOfAnOwnerThatHasGoneResumesOrRuns) {
    Schedule t;
    t.s.Start(t.Of(), Ticks(t.log), "ticks");
    t.Note("call", 0.1f);
    t.owner.reset();
    for (int i = 0; i < 60; ++i) Step(t.clock, t.s);
    EXPECT_EQ(t.log, std::vector<std::string>{"start"});
    EXPECT_EQ(t.s.routineCount(), 0u);
    t.s.Collect();
    EXPECT_FALSE(t.s.EarliestDeadline().has_value());
    EXPECT_FALSE(t.s.WaitsForAFrame());
}

TEST(Scheduler, DueCallsRunInDueOrderAndACancelledOneDoesNot) {
    Schedule t;
    t.Note("b", 0.05f);
    t.s.Invoke(t.Of(), "a", [&] {
        t.log.push_back("a");
        t.s.Cancel(t.owner.get(), "c");
    }, 0.01f);
    t.Note("c", 0.05f);
    for (int i = 0; i < 10; ++i) Step(t.clock, t.s);
    EXPECT_EQ(t.log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(t.s.IsInvoking(t.owner.get(), "c"));
}

}  // namespace
}  // namespace tf
