// The host every program runs in: the services outlive the engine, a scene load
// stops the music as in the window program, and a missing service is loud.
#include <gtest/gtest.h>

#include "platform/service_locator.h"
#include "game_fixture.h"
#include "trace_log.h"

namespace tf::test {
namespace {

// Calls on the services while its object is destroyed with the engine.
struct UsesServicesToTheEnd : Behaviour {
    int* calls;
    explicit UsesServicesToTheEnd(int* n) : calls(n) {}
    void OnDestroy() override {
        Audio().Play("Bubble pop", 1, 1);
        Prefs().SetInt("last words", 1);
        (void)Games().IsAuthenticated();
        ++*calls;
    }
};

TEST(Host, TheEngineGoesBeforeTheServicesItsObjectsUse) {
    int calls = 0;
    {
        Host host(FixtureServices());
        host.engine().LoadSceneNow(scenes::kTitleScene);
        host.engine().CreateObject("late")->AddComponent<UsesServicesToTheEnd>(&calls);
        host.engine().Frame(1.0 / 60.0);
    }  // with the services gone first, AddressSanitizer reports a use-after-free here
    EXPECT_EQ(calls, 1);
}

TEST(Host, ASceneLoadStopsTheMusicOfTheSceneBefore) {
    GameFixture f(GameMode::OneStage);
    f.Frames(2);
    Recorder rec(f.engine);
    f.engine.LoadScene(scenes::kTitleScene);
    f.Frames(1);
    ASSERT_TRUE(f.engine.activeScene() == scenes::kTitleScene);
    // The game scene's loop stops as the title loads; the title's own music starts after.
    ASSERT_GE(rec.Count("sound-stop"), 1u);
    EXPECT_LE(rec.FirstFrame("sound-stop"), rec.FirstFrame("scene", "0"));
}

TEST(HostDeathTest, AMissingServiceStopsTheProgramLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine bare;  // no host: nothing installed
            Audio();
        },
        "no audio service installed");
    EXPECT_DEATH(
        {
            Engine bare;
            Prefs();
        },
        "no store installed");
}

}  // namespace
}  // namespace tf::test
