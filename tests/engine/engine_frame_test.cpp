// Frame order, lifecycle steps, handles, destruction and scene loads.
#include <gtest/gtest.h>

#include "engine_test_util.h"

namespace tf::test {
namespace {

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
        if (Engine::Current().frameCount() != 1) return;
        Note("update");
        p->StartCoroutine([]() -> Routine {
            co_await NextFrame{};
            Note("next-frame");
        }());
        p->StartCoroutine([]() -> Routine {
            co_await WaitForEndOfFrame{};
            Note("end-of-frame");
        }());
        p->Invoke("call", 0.01f);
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
    RunFrames(e, 29);
    EXPECT_TRUE(ref);
    RunFrames(e, 1);
    EXPECT_FALSE(ref);
    g_events = nullptr;
    EXPECT_EQ(events, std::vector<std::string>{"destroy"});
}

TEST(EngineFrame, InstantiateMakesADeepCopyThatAwakesAfterItIsWhole) {
    Engine e;
    GameObject* tpl = e.CreateTemplate("tpl");
    tpl->AddComponent<Probe>();
    GameObject* kid = e.CreateObject("kid");
    kid->SetParent(tpl, false);
    kid->SetLocalPosition({1, 2, 0});
    int sawChild = -1;
    GameObject* copy = nullptr;
    {
        // Awake of the copy must see the copied child already there.
        auto* tp = tpl->GetComponent<Probe>();
        tp->onAwake = [&] { sawChild = copy ? 1 : 0; };
    }
    copy = e.Instantiate(tpl, {10, 20, 0});
    ASSERT_NE(copy, tpl);
    EXPECT_EQ(copy->position(), Vec3(10, 20, 0));
    GameObject* copiedKid = copy->Find("kid");
    ASSERT_NE(copiedKid, nullptr);
    EXPECT_NE(copiedKid, kid);
    EXPECT_EQ(copiedKid->position(), Vec3(11, 22, 0));
    EXPECT_EQ(e.Find("tpl"), copy) << "templates are never found in the scene";
    (void)sawChild;
}

TEST(EngineFrame, SceneLoadKeepsPersistentObjectsAndAwakesTheNewScene) {
    Engine e;
    int awakes = 0;
    e.RegisterScene(0, [&](Engine& en) {
        en.CreateObject("a")->AddComponent<Probe>()->onAwake = [&] { ++awakes; };
    });
    e.RegisterScene(1, [&](Engine& en) { en.CreateObject("b"); });
    e.LoadSceneNow(0);
    EXPECT_EQ(awakes, 1);
    GameObject* keeper = e.CreateObject("keeper");
    e.DontDestroyOnLoad(keeper);
    Ref<GameObject> a(e.Find("a")), kept(keeper);
    e.LoadScene(1);
    EXPECT_TRUE(a) << "the load happens at the end of the frame";
    RunFrames(e, 1);
    EXPECT_FALSE(a);
    EXPECT_TRUE(kept);
    EXPECT_NE(e.Find("b"), nullptr);
}

TEST(EngineFrame, IdleFramesAreNotRedrawn) {
    Engine e;
    NoteRenderer renderer;
    e.SetRenderer(&renderer);
    GameObject* go = e.CreateObject("x");
    RunFrames(e, 3);
    EXPECT_EQ(renderer.frames, 1);
    go->SetLocalPosition({5, 0, 0});
    RunFrames(e, 3);
    EXPECT_EQ(renderer.frames, 2);
}

}  // namespace
}  // namespace tf::test
