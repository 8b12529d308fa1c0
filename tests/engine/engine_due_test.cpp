// When the engine next has work, as an idle window loop asks after a frame: every
// kind of pending work, in real seconds, under the time scale; and that sleeping
// that long and then running the frames loses nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine_test_util.h"

namespace tf::test {
namespace {

class Quiet : public Behaviour {};  // no Update of its own

Routine WaitSeconds(float seconds) { co_await WaitForSeconds{seconds}; }
Routine WaitFrame() { co_await NextFrame{}; }

struct Fixture {
    Engine engine;
    GameObject* go = engine.CreateObject("owner");
    Quiet* quiet = go->AddComponent<Quiet>();
    Fixture() { RunFrames(engine, 2); }  // Start and the first picture are behind us
};

TEST(NextDue, EachKindOfPendingWorkSetsTheDue) {
    struct Case {
        const char* what;
        float timeScale;
        std::function<void(Fixture&)> arrange;
        double due;  // real seconds; kNothingDue for "only input"
    };
    const Case cases[] = {
        {"nothing", 1, [](Fixture&) {}, kNothingDue},
        {"delayed call", 1, [](Fixture& f) { f.engine.AddInvoke(f.quiet, "x", [] {}, 2.0f); }, 2.0},
        {"delayed call, half speed", 0.5f, [](Fixture& f) { f.engine.AddInvoke(f.quiet, "x", [] {}, 1.0f); }, 2.0},
        {"routine waiting seconds", 1, [](Fixture& f) { f.quiet->StartCoroutine(WaitSeconds(0.5f)); }, 0.5},
        {"routine waiting seconds, stopped clock", 0, [](Fixture& f) { f.quiet->StartCoroutine(WaitSeconds(0.5f)); },
         kNothingDue},
        {"routine waiting a frame", 1, [](Fixture& f) { f.quiet->StartCoroutine(WaitFrame()); }, 0},
        {"delayed destruction", 1,
         [](Fixture& f) {
             GameObject* doomed = f.engine.CreateObject("doomed");
             RunFrames(f.engine, 2);  // a new object is a changed picture, and a frame follows it
             f.engine.Destroy(doomed, 3);
         },
         3.0},
        {"tween", 1, [](Fixture& f) { DOMoveX(f.go, 100, 0.5f); }, 0},
        {"picture changed", 1, [](Fixture& f) { f.engine.MarkChanged(); }, 0},
        {"own Update", 1, [](Fixture& f) { f.go->AddComponent<Probe>(); }, 0},
        {"work posted", 1, [](Fixture& f) { f.engine.Post([] {}); }, 0},
        // A button pressed from the keyboard rises again in real time, whatever the clock's speed.
        {"button shown pressed", 0.5f,
         [](Fixture& f) {
             f.engine.ShowPressed(f.go, 0.25f);
             RunFrames(f.engine, 2);  // drawn sunk, and the frame after
         },
         0.25 - 2.0 / 60},
        {"key waiting", 1,
         [](Fixture& f) {
             FrameInput in;
             in.keysDown.push_back(KeyCode::Escape);
             f.engine.SetInput(in);
         },
         0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.engine.clock().timeScale = c.timeScale;
        c.arrange(f);
        double due = f.engine.SecondsUntilDue();
        if (c.due >= kNothingDue)
            EXPECT_GE(due, kNothingDue) << c.what;
        else
            EXPECT_NEAR(due, c.due, 1e-6) << c.what;
    }
}

TEST(NextDue, TheEarliestDeadlineWinsAndItMovesWithTheClock) {
    Fixture f;
    f.engine.AddInvoke(f.quiet, "late", [] {}, 5.0f);
    f.quiet->StartCoroutine(WaitSeconds(1.0f));
    EXPECT_NEAR(f.engine.SecondsUntilDue(), 1.0, 1e-6);
    RunFrames(f.engine, 30);
    EXPECT_NEAR(f.engine.SecondsUntilDue(), 0.5, 1e-6);
    RunFrames(f.engine, 30);  // the routine has resumed and ended
    EXPECT_NEAR(f.engine.SecondsUntilDue(), 4.0, 1e-6);
}

TEST(NextDue, APlainBehaviourSleepsOnceItsFirstUpdateHasRun) {
    Engine engine;
    engine.CreateObject("a")->AddComponent<Quiet>();
    EXPECT_EQ(engine.SecondsUntilDue(), 0);  // Start is pending
    RunFrames(engine, 1);
    EXPECT_EQ(engine.SecondsUntilDue(), 0);  // that frame drew: one more follows it
    RunFrames(engine, 1);
    EXPECT_GE(engine.SecondsUntilDue(), kNothingDue);
}

// A behaviour that only follows what changed (no deadline of its own) still sees a
// change made after it ran in a frame: a frame that drew gets one more.
struct Follower : Behaviour {
    GameObject* watched = nullptr;
    float seenX = 0;
    void Update() override { seenX = watched->position().x; }
    double SecondsUntilUpdateNeeded() const override { return kNothingDue; }
};
struct Mover : Behaviour {  // updates after the follower, which was made first
    bool move = false;
    void Update() override {
        if (move) gameObject()->SetPosition({40, 0, 0});
        move = false;
    }
    double SecondsUntilUpdateNeeded() const override { return kNothingDue; }
};

TEST(NextDue, AChangeMadeAfterAFollowerRanGetsItOneMoreFrame) {
    Engine engine;
    GameObject* watched = engine.CreateObject("watched");
    auto* follower = engine.CreateObject("follower")->AddComponent<Follower>();
    follower->watched = watched;
    auto* mover = watched->AddComponent<Mover>();
    RunFrames(engine, 3);
    ASSERT_GE(engine.SecondsUntilDue(), kNothingDue);
    mover->move = true;  // as input would
    RunFrames(engine, 1);
    for (int i = 0; i < 10 && engine.SecondsUntilDue() < kNothingDue; ++i) RunFrames(engine, 1);
    EXPECT_EQ(follower->seenX, 40);
}

TEST(NextDue, PostingFromAnotherThreadCallsTheWakeHook) {
    Fixture f;
    std::atomic<int> woken{0};
    f.engine.SetPostHook([&] { ++woken; });
    std::thread([&] { f.engine.Post([] {}); }).join();
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(f.engine.SecondsUntilDue(), 0);
    RunFrames(f.engine, 1);
    EXPECT_GE(f.engine.SecondsUntilDue(), kNothingDue);
}

}  // namespace
}  // namespace tf::test
