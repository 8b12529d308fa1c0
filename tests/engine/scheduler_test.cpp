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

Routine Ticks(std::vector<std::string>& log) {
    log.push_back("start");
    co_await WaitForSeconds{0.3f};
    log.push_back("after 0.3 s");
    co_await NextFrame{};
    log.push_back("next frame");
}

TEST(Scheduler, RunsRoutinesAndCallsOnTheClockAlone) {
    Clock clock;
    Scheduler s(clock);
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> log;
    s.Start({owner, owner.get()}, Ticks(log), "ticks");
    s.Invoke({owner, owner.get()}, "late", [&] { log.push_back("call"); }, 0.2f);
    ASSERT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_TRUE(s.IsRunning(owner.get(), "ticks"));
    ASSERT_TRUE(s.EarliestDeadline().has_value());
    EXPECT_DOUBLE_EQ(*s.EarliestDeadline(), 0.2f);

    int frames = 0;
    while (log.size() < 4 && frames < 100) {
        Step(clock, s);
        ++frames;
        s.Collect();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"start", "call", "after 0.3 s", "next frame"}));
    EXPECT_EQ(frames, 19);  // 18 frames of 1/60 s are 0.3 s; one more for the next frame
    EXPECT_EQ(s.routineCount(), 0u);
    EXPECT_FALSE(s.EarliestDeadline().has_value());
}

TEST(Scheduler, NothingOfAnOwnerThatHasGoneResumesOrRuns) {
    Clock clock;
    Scheduler s(clock);
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> log;
    s.Start({owner, owner.get()}, Ticks(log), "ticks");
    s.Invoke({owner, owner.get()}, "late", [&] { log.push_back("call"); }, 0.1f);
    owner.reset();
    for (int i = 0; i < 60; ++i) Step(clock, s);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_EQ(s.routineCount(), 0u);
    s.Collect();
    EXPECT_FALSE(s.EarliestDeadline().has_value());
    EXPECT_FALSE(s.WaitsForAFrame());
}

TEST(Scheduler, DueCallsRunInDueOrderAndACancelledOneDoesNot) {
    Clock clock;
    Scheduler s(clock);
    auto owner = std::make_shared<int>(0);
    const Scheduler::Owner o{owner, owner.get()};
    std::vector<std::string> log;
    s.Invoke(o, "b", [&] { log.push_back("b"); }, 0.05f);
    s.Invoke(o, "a", [&] {
        log.push_back("a");
        s.Cancel(owner.get(), "c");
    }, 0.01f);
    s.Invoke(o, "c", [&] { log.push_back("c"); }, 0.05f);
    for (int i = 0; i < 10; ++i) Step(clock, s);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(s.IsInvoking(owner.get(), "c"));
}

}  // namespace
}  // namespace tf
