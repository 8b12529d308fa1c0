// Routines and delayed calls: first step inside the start call, waits measured
// in frames, stopping by name, and nothing running after its owner is gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_test_util.h"

namespace tf::test {
namespace {

// Routines take what they touch as parameters, which live in the coroutine frame;
// a capturing lambda's captures would die with the lambda at the end of the call.
Routine CountTwoSteps(int* steps) {
    // Runs before StartCoroutine returns; the second increment waits for the next frame.
    ++*steps;
    co_await NextFrame{};
    ++*steps;
}
// The flag is written through a pointer when the wait ends, so it must outlive the routine.
Routine WaitThenMark(float seconds, bool* resumed) {
    co_await WaitForSeconds{seconds};
    *resumed = true;
}
// Never ends by itself: it ticks every third frame until it is stopped or its owner goes.
Routine TickForever(int* steps) {
    for (;;) {
        co_await WaitForSeconds{0.05f};
        ++*steps;
    }
}

// Member order matters: go and probe are initialized from engine, which must be built first. The
// one frame run here gets the first Start and Update out of the way, so the tests count from a
// settled engine.
struct Fixture {
    Engine engine;
    GameObject* go = engine.CreateObject("owner");
    Probe* probe = go->AddComponent<Probe>();
    Fixture() { RunFrames(engine, 1); }
};

TEST(Routines, FirstStepRunsInsideTheStartCall) {
    Fixture f;
    int steps = 0;
    f.probe->StartCoroutine(CountTwoSteps(&steps));
    EXPECT_EQ(steps, 1);
    RunFrames(f.engine, 1);
    EXPECT_EQ(steps, 2);
}

// Frames from the start call until the routine resumes after WaitForSeconds.
int FramesToResume(float seconds, int startFrameOffset = 0) {
    Fixture f;
    // Moves the start to a later clock time, where rounding in the summed time could shift a
    // deadline by a frame.
    RunFrames(f.engine, startFrameOffset);
    bool resumed = false;
    f.probe->StartCoroutine(WaitThenMark(seconds, &resumed));
    // Bounded, so a routine that never resumes yields -1 and a failed comparison instead of a
    // hang.
    for (int frame = 1; frame <= 1000; ++frame) {
        RunFrames(f.engine, 1);
        if (resumed) return frame;
    }
    return -1;
}

TEST(Routines, WaitForSecondsCountsWholeFramesAt60Fps) {
    // Frames are seconds times 60, so 0.3 s is 18. A wait of zero still costs one frame.
    struct Case { float seconds; int frames; } cases[] = {
        {0.3f, 18}, {1.0f, 60}, {0.5f, 30}, {0.7f, 42}, {0.1f, 6}, {1.2f, 72}, {0.0f, 1}};
    for (auto c : cases) {
        EXPECT_EQ(FramesToResume(c.seconds), c.frames) << c.seconds << " s";
        EXPECT_EQ(FramesToResume(c.seconds, 1000), c.frames) << c.seconds << " s, late in a long run";
    }
}

TEST(Routines, EndOfFrameWaitsResumeAfterDrawing) {
    std::vector<std::string> events;
    g_events = &events;
    Fixture f;
    NoteRenderer renderer;
    f.engine.SetRenderer(&renderer);
    // Nothing has changed since the fixture's frame, so without this the frame might draw nothing
    // and "draw" would be missing.
    f.engine.ForceRedraw();
    f.probe->StartCoroutine([]() -> Routine {
        co_await WaitForEndOfFrame{};
        Note("eof1");
        // Asked for during the end-of-frame step, this wait belongs to the next frame; resuming in
        // the same step would put eof2 ahead of the second draw.
        co_await WaitForEndOfFrame{};
        Note("eof2");
    }());
    RunFrames(f.engine, 1);
    f.engine.ForceRedraw();
    RunFrames(f.engine, 1);
    g_events = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"draw", "eof1", "draw", "eof2"}));
}

TEST(Routines, StopByNameStopsOnlyThatName) {
    Fixture f;
    int a = 0, b = 0;
    // Capturing by reference works here because the lambda is kept for later starts by name,
    // unlike a temporary called on the spot.
    f.probe->AddRoutine("a", [&]() -> Routine {
        for (;;) {
            ++a;
            co_await NextFrame{};
        }
    });
    f.probe->AddRoutine("b", [&]() -> Routine {
        for (;;) {
            ++b;
            co_await NextFrame{};
        }
    });
    f.probe->StartCoroutine("a");
    // Starting a name twice runs two independent copies, and one stop has to end both.
    f.probe->StartCoroutine("a");
    f.probe->StartCoroutine("b");
    EXPECT_TRUE(f.probe->IsRunning("a"));
    f.probe->StopCoroutine("a");
    EXPECT_FALSE(f.probe->IsRunning("a"));
    RunFrames(f.engine, 3);
    EXPECT_EQ(a, 2) << "both copies of a ran their first step only";
    // One step inside the start call plus one in each of three frames.
    EXPECT_EQ(b, 4);
}

TEST(Routines, ARoutineThatStopsItselfByNameEndsCleanly) {
    Fixture f;
    int after = 0;
    f.probe->AddRoutine("self", [&]() -> Routine {
        co_await NextFrame{};
        // The routine is executing while it is stopped, so its frame can't simply vanish under it.
        // It runs on to the next co_await and is not resumed from there.
        f.probe->StopCoroutine("self");
        co_await NextFrame{};
        ++after;
    });
    f.probe->StartCoroutine("self");
    RunFrames(f.engine, 4);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(f.probe->IsRunning("self"));
}

TEST(Routines, NothingRunsAfterTheOwnerIsDestroyed) {
    Fixture f;
    int routineSteps = 0, calls = 0;
    f.probe->AddMethod("m", [&] { ++calls; });
    f.probe->StartCoroutine(TickForever(&routineSteps));
    // Due after 30 frames, but the owner goes after 4; the 60 frames that follow pass the deadline
    // well and truly.
    f.probe->Invoke("m", 0.5f);
    EXPECT_TRUE(f.probe->IsInvoking("m"));
    RunFrames(f.engine, 4);
    int stepsBefore = routineSteps;
    // Shows the routine was ticking (its first tick comes in frame 3), so the unchanged count
    // later means something.
    EXPECT_GT(stepsBefore, 0);
    f.engine.Destroy(f.go);
    RunFrames(f.engine, 60);
    EXPECT_EQ(routineSteps, stepsBefore);
    EXPECT_EQ(calls, 0);
    // The scheduler has dropped the routine, not just skipped it.
    EXPECT_EQ(f.engine.routineCount(), 0u);
}

TEST(DelayedCalls, RunOnceWhenDueAndCanBeCancelled) {
    Fixture f;
    int calls = 0;
    f.probe->AddMethod("m", [&] { ++calls; });
    f.probe->Invoke("m", 0.1f);
    // 0.1 s is 6 frames: not yet due after 5, run in the 6th.
    RunFrames(f.engine, 5);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(f.probe->IsInvoking("m"));
    RunFrames(f.engine, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(f.probe->IsInvoking("m"));
    f.probe->Invoke("m", 0.1f);
    f.probe->CancelInvoke("m");
    RunFrames(f.engine, 20);
    EXPECT_EQ(calls, 1);
}

// A routine awaiting another runs it to its end, with no frame lost on either side.
Routine Inner(std::vector<std::string>* log, float seconds) {
    log->push_back("inner-start");
    // With zero seconds it never suspends, so the whole nested run can finish inside the start
    // call.
    if (seconds > 0) co_await WaitForSeconds{seconds};
    log->push_back("inner-end");
}
Routine Outer(std::vector<std::string>* log, float innerSeconds) {
    log->push_back("outer-start");
    // The inner routine's frame belongs to this await; the next line runs in the same frame in
    // which the inner one ends.
    co_await Inner(log, innerSeconds);
    log->push_back("outer-after-inner");
    co_await Inner(log, innerSeconds);
    log->push_back("outer-end");
}
// Counts its frames alive: one still alive after its routine was destroyed is a leak.
struct Alive {
    // Kept as a local in a coroutine, it is destroyed with the coroutine's frame, even one
    // suspended midway.
    int* count;
    explicit Alive(int* c) : count(c) { ++*count; }
    ~Alive() { --*count; }
};
Routine InnerForever(int* alive, int* steps) {
    Alive a(alive);
    for (;;) {
        co_await NextFrame{};
        ++*steps;
    }
}
Routine OuterOfForever(int* alive, int* steps) {
    Alive a(alive);
    co_await InnerForever(alive, steps);
}

TEST(Routines, AwaitingARoutineRunsItToItsEnd) {
    struct Case {
        float innerSeconds;
        // Two inner waits back to back: 0.1 s gives 6 + 6 = 12. A frame lost at either handover
        // would raise the sum.
        int framesToEnd;  // frames after the start call until the outer routine ends
    } cases[] = {{0.0f, 0}, {0.1f, 12}, {0.5f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.innerSeconds);
        Fixture f;
        std::vector<std::string> log;
        f.probe->StartCoroutine(Outer(&log, c.innerSeconds));
        int frames = 0;
        // The frame cap turns a routine that never ends into a failed count.
        while (f.engine.routineCount() > 0 && frames < 1000) {
            RunFrames(f.engine, 1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToEnd);
        EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-after-inner",
                                                 "inner-start", "inner-end", "outer-end"}));
    }
}

TEST(Routines, StoppingOrDestroyingTheOuterRoutineEndsTheInnerOne) {
    for (bool destroyOwner : {false, true}) {
        SCOPED_TRACE(destroyOwner ? "owner destroyed" : "stopped by name");
        Fixture f;
        int alive = 0, steps = 0;
        // A plain function returning the routine, not a coroutine itself; only pointers go into
        // the routine's frame.
        f.probe->AddRoutine("outer", [&] { return OuterOfForever(&alive, &steps); });
        f.probe->StartCoroutine("outer");
        RunFrames(f.engine, 3);
        // One for the outer frame and one for the inner.
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(steps, 3) << "the scheduler resumes the inner routine";
        if (destroyOwner)
            f.engine.Destroy(f.go);
        else
            f.probe->StopCoroutine("outer");
        RunFrames(f.engine, 3);
        EXPECT_EQ(alive, 0) << "both frames are gone";
        // Three steps so far; destruction waits for its step in the frame, so one last resume is
        // allowed.
        EXPECT_LE(steps, 4);
    }
}

// Calls due in the same frame: one that runs first can still cancel the others.
TEST(DelayedCalls, ACallCanCancelAnotherDueInTheSameFrame) {
    struct Case {
        const char* name;
        bool otherOwner;  // the cancelled call belongs to another behaviour
        bool cancelAll;   // CancelInvoke() instead of CancelInvoke("b")
    } cases[] = {
        {"by name, same owner", false, false},
        {"all, same owner", false, true},
        {"by name, other owner", true, false},
        {"all, other owner", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // With the same owner, other is f.probe itself, and its a cancels calls on the behaviour
        // that is running it.
        Probe* other = c.otherOwner ? f.engine.CreateObject("other")->AddComponent<Probe>() : f.probe;
        std::vector<std::string> ran;
        f.probe->AddMethod("a", [&] {
            ran.push_back("a");
            if (c.cancelAll)
                other->CancelInvoke();
            else
                other->CancelInvoke("b");
        });
        other->AddMethod("b", [&] { ran.push_back("b"); });
        other->AddMethod("c", [&] { ran.push_back("c"); });
        // Invoked before b with the same delay, so a runs first and can still cancel it.
        f.probe->Invoke("a", 0.1f);
        other->Invoke("b", 0.1f);
        // Due at frame 12, well within the 20 run below: it must survive a cancel by name and fall
        // to a cancel of everything.
        other->Invoke("c", 0.2f);
        RunFrames(f.engine, 20);
        std::vector<std::string> expected{"a"};
        if (!c.cancelAll) expected.push_back("c");
        EXPECT_EQ(ran, expected);
        EXPECT_FALSE(other->IsInvoking("b"));
    }
}

// A due call that schedules more calls (growing the list while it runs) and one
// that destroys the owner of a later call due in the same frame.
TEST(DelayedCalls, ACallMayScheduleCallsOrDestroyTheOwnerOfTheNext) {
    Fixture f;
    GameObject* otherGo = f.engine.CreateObject("other");
    Probe* other = otherGo->AddComponent<Probe>();
    std::vector<std::string> ran;
    f.probe->AddMethod("grow", [&] {
        ran.push_back("grow");
        // Enough new entries to make a growing list reallocate while the due calls are being
        // walked.
        for (int i = 0; i < 32; ++i) f.probe->Invoke("later", 0.5f);
        f.engine.Destroy(otherGo);
    });
    f.probe->AddMethod("later", [&] { ran.push_back("later"); });
    other->AddMethod("victim", [&] { ran.push_back("victim"); });
    f.probe->Invoke("grow", 0.1f);
    other->Invoke("victim", 0.1f);
    // 0.1 s falls due in frame 6, so 7 frames cover it.
    RunFrames(f.engine, 7);
    // Destruction waits for its step, so the victim's call, due in this frame, still runs.
    EXPECT_EQ(ran, (std::vector<std::string>{"grow", "victim"}));
    // The later calls come due 30 frames after frame 6, inside the 47 run in total.
    RunFrames(f.engine, 40);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "later"), 32);
}

TEST(Routines, ScaledWaitsFreezeAtTimeScaleZero) {
    Fixture f;
    bool resumed = false;
    f.probe->StartCoroutine(WaitThenMark(0.1f, &resumed));
    f.engine.clock().timeScale = 0;
    // Far longer than the 6 frames the wait needs at normal speed.
    RunFrames(f.engine, 100);
    EXPECT_FALSE(resumed);
    f.engine.clock().timeScale = 1;
    // The full 6 frames are still owed: time spent at scale zero counts for nothing.
    RunFrames(f.engine, 6);
    EXPECT_TRUE(resumed);
}

}  // namespace
}  // namespace tf::test
