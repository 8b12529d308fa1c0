// Frame order, lifecycle steps, handles, destruction and scene loads.
#include <gtest/gtest.h>

#include <memory>

#include "engine_test_util.h"

namespace tf::test {
namespace {

// The notes from hooks, routines and the renderer all land in one vector through g_events, so
// their relative order is what gets compared. The pointer is cleared before the vector goes out of
// scope.
TEST(EngineFrame, StepsRunInTheDocumentedOrder) {
    std::vector<std::string> events;
    g_events = &events;
    Engine e;
    NoteRenderer renderer;
    e.SetRenderer(&renderer);
    GameObject* go = e.CreateObject("probe");
    auto* p = go->AddComponent<Probe>();
    p->onStart = [] { Note("start"); };
    p->onUpdate = [p] {
        // Update runs every frame; without this guard each frame would start the routines, the
        // call and the tween anew.
        if (Engine::Current().frameCount() != 1) return;
        Note("update");
        // The lambda captures nothing, so the routine can outlive the temporary lambda that made
        // it.
        p->StartCoroutine([]() -> Routine {
            co_await NextFrame{};
            Note("next-frame");
        }());
        p->StartCoroutine([]() -> Routine {
            co_await WaitForEndOfFrame{};
            Note("end-of-frame");
        }());
        // Shorter than one frame of 1/60 s, so it is due in the very next frame.
        p->Invoke("call", 0.01f);
        // Made during Update, before this frame's tween step, so frame 1 already counts: three
        // steps of 1/60 s make 0.05 s.
        DOMoveX(Engine::Current().Find("probe"), 10, 0.05f).OnComplete([] { Note("tween-done"); });
    };
    p->AddMethod("call", [] { Note("call"); });
    RunFrames(e, 4);
    g_events = nullptr;
    // Frame 1: start, update, draw, end-of-frame. Frame 2: next-frame routine then the
    // delayed call (step 5); frame 3: the 0.05 s tween lands in step 6, before drawing;
    // frame 4 changes nothing and is not drawn.
    std::vector<std::string> expected{"start", "update", "draw", "end-of-frame", "next-frame", "call", "draw",
                                      "tween-done", "draw"};
    EXPECT_EQ(events, expected);
}

TEST(EngineFrame, HandlesOfDestroyedObjectsReadAsEmpty) {
    Engine e;
    GameObject* parent = e.CreateObject("parent");
    GameObject* child = e.CreateObject("child", parent);
    auto* probe = child->AddComponent<Probe>();
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Probe> probeRef(probe);
    // Only marks the parent; the handles stay filled until the next frame reaches the destruction
    // step.
    e.Destroy(parent);
    EXPECT_TRUE(parentRef) << "destruction waits for the destruction step";
    RunFrames(e, 1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.get(), nullptr);
}

TEST(EngineFrame, DelayedDestructionAndLifecycleCalls) {
    std::vector<std::string> events;
    g_events = &events;
    Engine e;
    GameObject* go = e.CreateObject("x");
    auto* p = go->AddComponent<Probe>();
    p->onDestroy = [] { Note("destroy"); };
    Ref<GameObject> ref(go);
    e.Destroy(go, 0.5f);
    // 0.5 s is 30 frames at 60 per second: after 29 the object must still live, and the 30th takes
    // it.
    RunFrames(e, 29);
    EXPECT_TRUE(ref);
    RunFrames(e, 1);
    EXPECT_FALSE(ref);
    // Cleared before the engine is torn down, so nothing noted then can reach the vector.
    g_events = nullptr;
    EXPECT_EQ(events, std::vector<std::string>{"destroy"});
}

// Copied with its object; on Awake it notes whether the object's child is there.
struct SeesKid : Cloneable<SeesKid, Behaviour> {
    // Pointers, so that the copied component reports into the same test variables as the
    // template's.
    int* sawKid = nullptr;
    int* awakes = nullptr;
    void Awake() override {
        // Counts before looking, so a second or missing wake shows in awakes whatever the child
        // search finds.
        ++*awakes;
        *sawKid = gameObject()->Find("kid") ? 1 : 0;
    }
};

TEST(EngineFrame, InstantiateMakesADeepCopyThatAwakesAfterItIsWhole) {
    Engine e;
    GameObject* tpl = e.CreateTemplate("tpl");
    // -1 means Awake never ran, which 0 (ran, no child) could not tell apart.
    int sawKid = -1, awakes = 0;
    auto* seer = tpl->AddComponent<SeesKid>();
    seer->sawKid = &sawKid;
    seer->awakes = &awakes;
    GameObject* kid = e.CreateObject("kid");
    kid->SetParent(tpl, false);
    kid->SetLocalPosition({1, 2, 0});
    EXPECT_EQ(awakes, 0) << "a template never wakes";
    GameObject* copy = e.Instantiate(tpl, {10, 20, 0});
    EXPECT_EQ(awakes, 1) << "the copy wakes inside Instantiate";
    EXPECT_EQ(sawKid, 1) << "Awake of the copy sees its copied child already there";
    ASSERT_NE(copy, tpl);
    EXPECT_EQ(copy->position(), Vec3(10, 20, 0));
    GameObject* copiedKid = copy->Find("kid");
    ASSERT_NE(copiedKid, nullptr);
    EXPECT_NE(copiedKid, kid);
    // The kid's local offset (1, 2) is added to the copy's position: 10 + 1 and 20 + 2.
    EXPECT_EQ(copiedKid->position(), Vec3(11, 22, 0));
    // The copy keeps the template's name, so this search would expose a template that was listed
    // in the scene.
    EXPECT_EQ(e.Find("tpl"), copy) << "templates are never found in the scene";
}

TEST(EngineFrame, SceneLoadKeepsPersistentObjectsAndAwakesTheNewScene) {
    Engine e;
    int awakes = 0;
    e.RegisterScene(0, [&](Engine& en) {
        // The hook is set after AddComponent has returned and is still counted, so Awake has to
        // wait until the scene function is done.
        en.CreateObject("a")->AddComponent<Probe>()->onAwake = [&] { ++awakes; };
    });
    e.RegisterScene(1, [&](Engine& en) { en.CreateObject("b"); });
    e.LoadSceneNow(0);
    EXPECT_EQ(awakes, 1);
    GameObject* keeper = e.CreateObject("keeper");
    e.DontDestroyOnLoad(keeper);
    Ref<GameObject> a(e.Find("a")), kept(keeper);
    // Unlike LoadSceneNow, this only requests the load.
    e.LoadScene(1);
    EXPECT_TRUE(a) << "the load happens at the end of the frame";
    RunFrames(e, 1);
    EXPECT_FALSE(a);
    EXPECT_TRUE(kept);
    EXPECT_NE(e.Find("b"), nullptr);
}

// The counter comes in through the constructor, with AddComponent passing the argument on.
struct CountsAwake : Behaviour {
    int* awakes;
    explicit CountsAwake(int* n) : awakes(n) {}
    void Awake() override { ++*awakes; }
};

// A hook that adds components to its own object while the engine walks that
// object's components: the walk must survive the list growing under it (with a
// walk by reference the list reallocates and ASan reports a use-after-free).
TEST(EngineFrame, AHookThatAddsComponentsDoesNotBreakTheWalkThatCalledIt) {
    constexpr int kAdded = 16;  // enough to make the component list reallocate
    // OnDisable and OnDisableWhileDestroyed install the same callback; they differ in what
    // triggers it, SetActive(false) or Destroy.
    enum class Hook { Awake, OnEnable, OnDisable, OnDisableWhileDestroyed, OnDestroy };
    struct Case {
        Hook hook;
        const char* name;
        // Zero for plain deactivation, where the components join an object that is already
        // inactive; during destruction they are still woken.
        int addedAwakes;  // how many added behaviours were woken
        bool objectGone;
    } cases[] = {
        {Hook::Awake, "Awake during a scene load", kAdded, false},
        {Hook::OnEnable, "OnEnable on reactivation", kAdded, false},
        {Hook::OnDisable, "OnDisable on deactivation", 0, false},
        {Hook::OnDisableWhileDestroyed, "OnDisable during destruction", kAdded, true},
        {Hook::OnDestroy, "OnDestroy", kAdded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        int addedAwakes = 0;
        std::vector<Ref<CountsAwake>> added;
        // Awake fires inside LoadSceneNow, so that case must be armed from the start. The others
        // are armed after the load, so a hook call during it adds nothing.
        bool armed = c.hook == Hook::Awake;
        auto addMany = [&](GameObject* go) {
            if (!armed) return;
            // One shot: a later call of the same hook must not add a second batch.
            armed = false;
            for (int i = 0; i < kAdded; ++i) added.emplace_back(go->AddComponent<CountsAwake>(&addedAwakes));
        };
        e.RegisterScene(0, [&](Engine& en) {
            GameObject* go = en.CreateObject("grower");
            go->AddComponent<Probe>();  // an earlier component: the walk goes on past the hook
            auto* p = go->AddComponent<Probe>();
            go->AddComponent<Probe>();  // a later one, reached after the list has grown
            switch (c.hook) {
                // go is captured by value because it is a local of the scene function, gone by the
                // time the later hooks fire.
                case Hook::Awake: p->onAwake = [&, go] { addMany(go); }; break;
                case Hook::OnEnable: p->onEnable = [&, go] { addMany(go); }; break;
                case Hook::OnDisable:
                case Hook::OnDisableWhileDestroyed: p->onDisable = [&, go] { addMany(go); }; break;
                case Hook::OnDestroy: p->onDestroy = [&, go] { addMany(go); }; break;
            }
        });
        e.LoadSceneNow(0);
        GameObject* go = e.Find("grower");
        ASSERT_NE(go, nullptr);
        Ref<GameObject> ref(go);
        armed = true;
        switch (c.hook) {
            case Hook::Awake: break;
            case Hook::OnEnable:
                // Switched off first, since OnEnable needs a change from inactive to active.
                go->SetActive(false);
                go->SetActive(true);
                break;
            case Hook::OnDisable: go->SetActive(false); break;
            case Hook::OnDisableWhileDestroyed:
            case Hook::OnDestroy: e.Destroy(go); break;
        }
        RunFrames(e, 2);
        EXPECT_EQ(static_cast<int>(added.size()), kAdded);
        EXPECT_EQ(addedAwakes, c.addedAwakes);
        EXPECT_EQ(static_cast<bool>(ref), !c.objectGone);
        // The added components share their object's fate: handles empty if it was destroyed,
        // filled if not.
        for (const Ref<CountsAwake>& p : added) EXPECT_EQ(static_cast<bool>(p), !c.objectGone);
    }
}

TEST(EngineFrameDeathTest, CurrentWithNoEngineAliveStopsLoudly) {
    // The threadsafe style runs the death test in a freshly started process instead of a bare
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Engine::Current(), "no engine is alive");
}

// Engines may die in any order; the current one is always a live one.
TEST(EngineFrame, CurrentNeverNamesADestroyedEngine) {
    struct Case {
        const char* name;
        std::vector<int> destroyOrder;  // of engines 0, 1, 2 created in that order
        // The expected value is the newest engine still alive: after 1 then 2 are destroyed, only
        // 0 is left to be current.
        std::vector<int> currentAfterEach;  // -1: none left
    } cases[] = {
        {"newest first", {2, 1, 0}, {1, 0, -1}},
        {"oldest first", {0, 1, 2}, {2, 2, -1}},
        {"middle first", {1, 2, 0}, {2, 0, -1}},
        {"middle, oldest, newest", {1, 0, 2}, {2, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> engines[3];
        for (auto& e : engines) e = std::make_unique<Engine>();
        EXPECT_EQ(&Engine::Current(), engines[2].get());
        for (std::size_t k = 0; k < c.destroyOrder.size(); ++k) {
            engines[c.destroyOrder[k]].reset();
            int want = c.currentAfterEach[k];
            if (want < 0) {
                EXPECT_FALSE(Engine::HasCurrent());
            } else {
                ASSERT_TRUE(Engine::HasCurrent());
                EXPECT_EQ(&Engine::Current(), engines[want].get()) << "after destroying engine " << c.destroyOrder[k];
                // Comparing addresses would not touch the engine's memory; creating an object
                // does.
                Engine::Current().CreateObject("touch");  // a freed engine here is a use-after-free
            }
        }
    }
}

TEST(EngineFrame, IdleFramesAreNotRedrawn) {
    Engine e;
    NoteRenderer renderer;
    e.SetRenderer(&renderer);
    GameObject* go = e.CreateObject("x");
    RunFrames(e, 3);
    // The new object is drawn once and the other two frames change nothing. Moving it below buys
    // exactly one more draw.
    EXPECT_EQ(renderer.frames, 1);
    go->SetLocalPosition({5, 0, 0});
    RunFrames(e, 3);
    EXPECT_EQ(renderer.frames, 2);
}

}  // namespace
}  // namespace tf::test
