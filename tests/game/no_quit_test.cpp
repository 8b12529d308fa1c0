// Where the program cannot quit (a web page cannot close itself) the title offers
// no way to: neither the back key nor Ctrl+Q opens the quit popup there, while
// both still do where it can.
#include <gtest/gtest.h>

#include "frontend/popup_manager.h"
#include "game_fixture.h"
#include "platform/input/input.h"

namespace tf::test {
namespace {

bool QuitPopupShown(Engine& engine) {
    GameObject* quit = engine.Find("Quit Popup");
    return quit && quit->activeInHierarchy();
}

TEST(NoQuit, TheTitleOpensNoQuitPopupWhereTheProgramCannotQuit) {
    struct Case {
        const char* key;
        int code;
        int modifiers;
    };
    for (const Case c : {Case{"back", KeyCode::Escape, 0}, Case{"ctrl+q", KeyCode::Q, KeyMod::Ctrl}}) {
        for (const bool canQuit : {true, false}) {
            Host host{FixtureServices()};
            Engine& engine = host.engine();
            engine.canQuit = canQuit;
            host.store().SetInt("guide_shown", 1);  // no how-to-play guide opening by itself
            engine.SetScreenSize(540, 960);
            engine.LoadSceneNow(0);
            for (int i = 0; i < 90; ++i) engine.Frame(1.0 / 60.0);
            FrameInput press;
            press.keysDown.push_back(c.code);
            press.modifiers = c.modifiers;
            engine.SetInput(press);
            engine.Frame(1.0 / 60.0);
            engine.SetInput({});
            for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60.0);
            EXPECT_EQ(QuitPopupShown(engine), canQuit) << c.key << (canQuit ? " where it can quit" : " where it cannot");
            EXPECT_FALSE(engine.quitRequested) << c.key;
        }
    }
}

}  // namespace
}  // namespace tf::test
