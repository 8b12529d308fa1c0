// The desktop window: where the first window goes on screens of several sizes, how
// a remembered window is brought back on screen, the 9:16 drawing area inside any
// window, and the settings file that remembers it all.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/backend/sdl/window_placement.h"
#include "platform/backend/sdl/window_settings.h"
#include "sdl_test_util.h"

namespace tf::sdl {
namespace {

const FrameBorders kFrame{20, 1, 5, 1};

bool FrameInside(IntRect w, IntRect area, FrameBorders f) {
    return w.x - f.left >= area.x && w.y - f.top >= area.y && w.x + w.w + f.right <= area.x + area.w &&
           w.y + w.h + f.bottom <= area.y + area.h;
}

TEST(WindowPlacement, FirstWindowIsTheLargest916ThatFitsWithItsFrameAndMargin) {
    struct Case {
        IntRect usable;
        int w, h;
    } cases[] = {
        {{0, 0, 1366, 768}, 387, 688},    // a laptop: not 540 x 960
        {{0, 27, 1366, 741}, 369, 656},   // with a top panel
        {{0, 0, 1920, 1080}, 540, 960},   // room for the full size, and no more
        {{0, 0, 2560, 1440}, 540, 960},
        {{0, 0, 800, 600}, 288, 512},     // too small: the smallest readable window
    };
    for (const Case& c : cases) {
        IntRect w = FirstWindow(c.usable, kFrame);
        EXPECT_EQ(w.w, c.w) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(w.h, c.h) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(w.w * 16, w.h * 9);
        if (c.w != kMinWindowWidth) {
            EXPECT_TRUE(FrameInside(w, c.usable, kFrame)) << c.usable.w;
        }
    }
}

TEST(WindowPlacement, RememberedWindowIsKeptOrBroughtBackOnScreen) {
    const std::vector<IntRect> laptop{{0, 0, 1366, 768}};
    // Kept as it was when it fits.
    EXPECT_EQ(FitWindow({100, 50, 378, 672}, true, laptop, kFrame), (IntRect{100, 50, 378, 672}));
    // Left off the edge (a screen that went away): moved back so its title bar shows.
    IntRect off = FitWindow({1500, -300, 378, 672}, true, laptop, kFrame);
    EXPECT_TRUE(FrameInside(off, laptop[0], kFrame));
    EXPECT_EQ(off.w, 378);
    // Taller than the screen (it was made on a bigger one): shrunk, shape kept.
    IntRect big = FitWindow({0, 0, 540, 960}, true, laptop, kFrame);
    EXPECT_TRUE(FrameInside(big, laptop[0], kFrame));
    EXPECT_NEAR(static_cast<double>(big.w) / big.h, 540.0 / 960, 0.01);
    // Never below the minimum, however small it was saved.
    IntRect tiny = FitWindow({10, 10, 50, 80}, true, laptop, kFrame);
    EXPECT_EQ(tiny.w, kMinWindowWidth);
    EXPECT_EQ(tiny.h, kMinWindowHeight);
    // On the second of two screens it stays on that one.
    const std::vector<IntRect> two{{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
    IntRect second = FitWindow({2000, 100, 540, 960}, true, two, kFrame);
    EXPECT_EQ(second, (IntRect{2000, 100, 540, 960}));
}

TEST(WindowPlacement, TheGameIsDrawnInTheLargest916PartOfAnyWindow) {
    struct Case {
        int w, h;
        IntRect view;
    } cases[] = {
        {378, 672, {0, 0, 378, 672}},
        {1366, 768, {467, 0, 432, 768}},  // fullscreen on a landscape screen: bars left and right
        {400, 1000, {0, 144, 400, 711}},  // a tall window: bars above and below
        {379, 672, {0, 0, 379, 672}},     // a pixel off keeps every pixel
    };
    for (const Case& c : cases) EXPECT_EQ(PortraitViewport(c.w, c.h), c.view) << c.w << "x" << c.h;
}

class WindowSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path dir_ = std::filesystem::path(::testing::TempDir()) / ("window_" + std::to_string(::getpid()));
    std::filesystem::path file_ = dir_ / "window.cfg";
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const std::string& text) {
        std::filesystem::create_directories(dir_);
        std::ofstream(file_) << text;
    }
};

TEST_F(WindowSettingsTest, SavedSettingsReadBackAndLeaveNoTemporary) {
    WindowSettings s{400, 711, -20, 35, true, true, true};
    EXPECT_EQ(SaveWindowSettings(file_, s), "");
    WindowSettingsLoad back = LoadWindowSettings(file_);
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.settings, s);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "window.cfg.tmp"));
}

TEST_F(WindowSettingsTest, MissingOrDamagedFilesGiveDefaults) {
    EXPECT_EQ(LoadWindowSettings(file_).problem, "");  // a first run
    struct Case {
        const char* text;
        bool problem;
    } cases[] = {
        {"width=300\nheight=540\n", false},
        {"width=300\nheight=abc\n", true},
        {"width=300\nheight=540\ncolour=red\n", true},
        {"fullscreen=2\n", true},
        {"width=-5\nheight=540\n", true},
        {"width=99999999999\nheight=540\n", true},
    };
    for (const Case& c : cases) {
        Write(c.text);
        WindowSettingsLoad load = LoadWindowSettings(file_);
        EXPECT_EQ(!load.problem.empty(), c.problem) << c.text;
        if (c.problem) {
            EXPECT_EQ(load.settings, WindowSettings{}) << c.text;
        }
    }
}

TEST_F(WindowSettingsTest, TheWindowOpensAsItWasLeft) {
    // The dummy video driver's screen, made a laptop's.
    SDL_SetHint(SDL_HINT_DISPLAY_USABLE_BOUNDS, "0,0,1366,768");
    Write("width=300\nheight=533\nx=40\ny=60\nfullscreen=1\n");
    WindowOptions o;
    o.visible = false;
    o.fitScreen = true;
    o.portrait = true;
    o.settingsFile = file_;
    std::string error;
    auto p = SdlPlatform::Create(o, error);
    ASSERT_TRUE(p) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(p->window(), &w, &h);
    EXPECT_TRUE(p->fullscreen());
    p->SetFullscreen(false);
    SDL_GetWindowSize(p->window(), &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 533);
    int mw = 0, mh = 0;
    SDL_GetWindowMinimumSize(p->window(), &mw, &mh);
    EXPECT_EQ(mw, kMinWindowWidth);
    EXPECT_EQ(mh, kMinWindowHeight);
    // Switching fullscreen is remembered at once.
    EXPECT_FALSE(LoadWindowSettings(file_).settings.fullscreen);
    SDL_SetWindowSize(p->window(), 320, 569);
    Engine engine;
    p->PumpEvents(engine);
    EXPECT_TRUE(p->SaveSettings());
    WindowSettings saved = LoadWindowSettings(file_).settings;
    EXPECT_EQ(saved.width, 320);
    EXPECT_EQ(saved.height, 569);
    EXPECT_FALSE(saved.fullscreen);
    SDL_SetHint(SDL_HINT_DISPLAY_USABLE_BOUNDS, nullptr);
}

TEST(PortraitWindow, InputIsMappedIntoTheDrawnArea) {
    WindowOptions o;
    o.visible = false;
    o.width = 400;
    o.height = 400;
    o.portrait = true;
    std::string error;
    auto p = SdlPlatform::Create(o, error);
    ASSERT_TRUE(p) << error;
    Engine engine;
    p->PumpEvents(engine);
    EXPECT_EQ(engine.screenWidth(), 225);
    EXPECT_EQ(engine.screenHeight(), 400);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 87 + 10;  // 10 pixels into the drawn area, past the left bar
    e.button.y = 0;
    e.button.windowID = SDL_GetWindowID(p->window());
    SDL_PushEvent(&e);
    p->PumpEvents(engine);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.input().mousePosition, (Vec2{10, 399}));
}

}  // namespace
}  // namespace tf::sdl
