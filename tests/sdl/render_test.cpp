// Frames drawn by the SDL renderer, read back from its screenshots: world items land
// where the camera puts them, overlays are addressed from the top-left, tints and
// alpha blend as the draw list says, and text sits where its alignment puts it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdlib>

#include "assets/art/sprites.h"
#include "sdl_test_util.h"

namespace tf {
namespace {

using test::Picture;
using test::Rgb;

constexpr int kW = 320, kH = 240;
const Color kClear = Color::FromBytes(20, 40, 60);

bool Near(Rgb p, Rgb q, int tolerance) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

// How many pixels of two frames differ at all (-1: not the same size).
int DifferingPixels(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const Rgb p = a.pixels[i], q = b.pixels[i];
        n += p.r != q.r || p.g != q.g || p.b != q.b;
    }
    return n;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
    bool empty() const { return x1 < 0; }
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};
template <class Pred>
Box Where(const Picture& pic, Pred pred) {
    Box b;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (pred(pic.at(x, y))) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_ = test::MakePlatform(kW, kH);
        ASSERT_TRUE(platform_);
        list_.clearColor = kClear;
        list_.orthographicSize = kH / 2.0f;  // one pixel per unit
    }
    void AddSprite(Sprite s, Rect world, Color c = Color::White()) {
        DrawItem it;
        it.sprite = std::move(s);
        it.world = world;
        it.color = c;
        list_.items.push_back(it);
    }
    void AddText(std::string text, Vec3 anchor, float size, TextAlign align, bool shadow = false) {
        DrawItem it;
        it.kind = DrawItem::Kind::Text;
        it.text = std::move(text);
        it.anchor = anchor;
        it.fontSize = size;
        it.align = align;
        it.shadow = shadow;
        it.color = Color::White();
        list_.items.push_back(it);
    }
    Picture Draw() {
        platform_->renderer()->Render(list_);
        return test::Snapshot(*platform_->renderer());
    }
    // The list drawn whole on a window of its own: what any frame of it must equal.
    Picture FreshDrawing() {
        auto fresh = test::MakePlatform(kW, kH);
        if (!fresh) {
            ADD_FAILURE() << "no window";
            return {};
        }
        fresh->renderer()->Render(list_);
        return test::Snapshot(*fresh->renderer());
    }
    // The last of `frames` frames of a fresh window, with the renderer's shortcuts on
    // or off (off: SDL draws every copy as asked, the reference); fill makes the list,
    // and each frame may change it first.
    Picture DrawFresh(bool shortcuts, const std::function<void()>& fill, int frames = 1,
                      const std::function<void(int)>& change = {}) {
        platform_ = test::MakePlatform(kW, kH);
        if (!platform_) {
            ADD_FAILURE() << "no window";
            return {};
        }
        platform_->sdlRenderer().SetShortcuts(shortcuts);
        list_.items.clear();
        fill();
        Picture last;
        for (int i = 0; i < frames; ++i) {
            if (change) change(i);
            last = Draw();
        }
        return last;
    }
    std::unique_ptr<sdl::SdlPlatform> platform_;
    DrawList list_;
};

struct CameraCase {
    const char* name;
    float orthographicSize;
    Vec2 camera;
    Rect world;
    int x0, y0, x1, y1;  // expected pixels covered, top-left origin, exclusive ends
};

TEST_F(RenderTest, WorldRectanglesLandWhereTheCameraPutsThem) {
    // Worked by hand: x = (wx - cam.x) * ppu + 160, y = 120 - (wy - cam.y) * ppu, ppu = 120 / size.
    const CameraCase cases[] = {
        {"block at the origin", 120, {0, 0}, {0, 0, 64, 64}, 160, 56, 224, 120},
        {"two pixels per unit", 60, {0, 0}, {0, -32, 32, 32}, 160, 120, 224, 184},
        {"camera moved", 120, {100, -50}, {100, -50, 32, 16}, 160, 104, 192, 120},
        {"half a pixel per unit", 240, {0, 0}, {-200, -100, 100, 60}, 60, 140, 110, 170},
    };
    const Rgb red{255, 0, 0}, clear{20, 40, 60};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list_.items.clear();
        list_.orthographicSize = c.orthographicSize;
        list_.cameraPosition = c.camera;
        AddSprite(test::SolidSprite({1, 0, 0, 1}, {c.world.w, c.world.h}), c.world);
        Picture pic = Draw();
        ASSERT_EQ(pic.width, kW);
        ASSERT_EQ(pic.height, kH);
        Box b = Where(pic, [](Rgb p) { return p.r > 128 && p.g < 64; });
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b.x0, c.x0);
        EXPECT_EQ(b.y0, c.y0);
        EXPECT_EQ(b.x1 + 1, c.x1);
        EXPECT_EQ(b.y1 + 1, c.y1);
        EXPECT_TRUE(Near(pic.at((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2), red, 2));
        EXPECT_TRUE(Near(pic.at(c.x0 > 0 ? c.x0 - 1 : c.x1, c.y0), clear, 2));
        EXPECT_TRUE(Near(pic.at(5, 5), clear, 2));
    }
}

TEST_F(RenderTest, APictureScaledOnceIsCopiedToTheVeryPixelsOfAScaledCopy) {
    // The first frame scales each copy the usual way; once a picture has been drawn
    // at one size for a while it comes from its kept scaled texture. Both must match.
    struct Case {
        const char* name;
        Sprite sprite;
        Rect world;
        Color tint;
        bool fitted;
    };
    const Case cases[] = {
        {"a block shrunk to its cell", art::Block(0, false), {-40, -30, 52, 52}, Color::White(), true},
        {"at a fractional place and size", art::Block(3, true), {-100.4f, 10.7f, 47.3f, 51.6f}, Color::White(), true},
        {"tinted and half faded", art::Block(4, false, true), {20.5f, -60.25f, 58, 58}, {0.5f, 1, 0.8f, 0.5f}, true},
        {"an icon grown", art::IconSprite(art::Icon::Star, 48), {-10, -10, 90, 90}, Color::White(), true},
        {"a panel", art::RoundedRect(100, 40, 10, Color::FromBytes(40, 60, 200), Color::White(), 2), {30, 20, 117, 49},
         Color::White(), true},
        {"a large panel shrunk", art::RoundedRect(340, 260, 24, Color::FromBytes(90, 30, 120), Color::White(), 3),
         {-150.5f, -115.2f, 300.6f, 230.3f}, Color::White(), true},
        {"a small picture grown large", art::RoundedRect(40, 30, 6, Color::FromBytes(90, 30, 120), Color::White(), 2),
         {-150, -115, 300, 230}, Color::White(), false},
        {"cut by the screen's edge", art::Block(1, false), {-190, 0, 52, 52}, Color::White(), true},
        {"cut by two edges, faded", art::Block(2, true), {140.6f, 90.3f, 47.5f, 49.2f}, {1, 1, 1, 0.6f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_ = test::MakePlatform(kW, kH);
        ASSERT_TRUE(platform_);
        list_.items.clear();
        list_.fullRedraw = true;
        // A corner that changes at every frame keeps everything out of the cached layer.
        AddSprite(test::SolidSprite(Color::White(), {4, 4}), {-160, 116, 4, 4});
        AddSprite(test::SolidSprite(Color::FromBytes(200, 120, 40), {320, 240}), {-160, -120, 320, 240});
        AddSprite(c.sprite, c.world, c.tint);
        Picture scaledBySdl, fromKept;
        for (int i = 0; i <= 10; ++i) {
            list_.items[0].color = i % 2 ? Color{0, 0, 1, 1} : Color{1, 0, 0, 1};
            Picture p = Draw();
            if (i == 0) scaledBySdl = p;
            if (i == 10) fromKept = p;
        }
        EXPECT_EQ(platform_->sdlRenderer().holdsFittedTextureOf(c.sprite.get()), c.fitted);
        EXPECT_EQ(DifferingPixels(fromKept, scaledBySdl), 0);
        // Only the fitted copy is kept; asked for at another size, the picture comes back.
        EXPECT_EQ(platform_->sdlRenderer().holdsFullSizeTextureOf(c.sprite.get()), !c.fitted);
        list_.items.back().world.w += 7;
        const Picture resized = Draw();
        EXPECT_EQ(DifferingPixels(resized, FreshDrawing()), 0);
    }
}

TEST_F(RenderTest, PicturesBlendedByHandGiveSdlsOwnPixels) {
    // Each case drawn twice over a few frames, by hand and by SDL alone.
    struct Case {
        const char* name;
        Sprite sprite;
        Rect world;
        Color tint;
    };
    const Case cases[] = {
        {"a dimming layer over the screen, faded", art::Solid(Color{0, 0, 0, 1}), {-200.3f, -150.6f, 400.9f, 301.2f},
         {1, 1, 1, 0.55f}},
        {"a translucent solid, tinted", art::Solid(Color{0.9f, 0.6f, 0.2f, 0.7f}), {-60.5f, -40.2f, 97.7f, 61.3f},
         {0.5f, 1, 0.8f, 1}},
        {"a solid cut by the screen's edge", art::Solid(Color{0.2f, 0.8f, 0.4f, 1}), {120.2f, 100.7f, 90, 80}, Color::White()},
        {"a block at its own size, half faded", art::Block(2, false), {-30.5f, -10.25f, 128, 128}, {1, 1, 1, 0.5f}},
        {"a translucent panel", art::RoundedRect(90, 50, 12, Color{0.1f, 0.2f, 0.6f, 0.6f}, Color::White(), 2),
         {-100, 20, 90, 50}, Color::White()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture drawn[2];
        for (int byHand = 0; byHand < 2; ++byHand)
            drawn[byHand] = DrawFresh(
                byHand == 1,
                [&] {
                    AddSprite(test::SolidSprite(Color::FromBytes(200, 120, 40), {320, 240}), {-160, -120, 320, 240});
                    AddSprite(art::Block(0, false), {-120, -100, 52, 52});
                    AddSprite(c.sprite, c.world, c.tint);
                },
                12, [&](int i) { list_.items[1].color.a = i % 2 ? 0.5f : 1.0f; });  // a change under it every frame
        EXPECT_EQ(DifferingPixels(drawn[0], drawn[1]), 0);
    }
}

// A window wider than the game keeps bars beside it (the viewport is its middle part): a picture
// blended by hand that reaches past the viewport's edge stops there, as SDL's own copy does.
TEST_F(RenderTest, PicturesBlendedByHandStayOutOfTheBarsBesideTheViewport) {
    const SDL_Rect view{40, 0, 240, 240};
    struct Case { const char* name; Sprite sprite; Rect world; };
    const Case cases[] = {
        {"a block at its own size over the right edge", art::Block(1, false), {80.5f, -20.25f, 128, 128}},
        {"a solid over the left edge", art::Solid(Color{0.2f, 0.8f, 0.4f, 0.8f}), {-150.2f, -60.7f, 90, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> window[2];  // the whole window, bars included
        for (int byHand = 0; byHand < 2; ++byHand) {
            platform_ = test::MakePlatform(kW, kH);
            ASSERT_TRUE(platform_);
            SDL_Renderer* renderer = SDL_GetRenderer(platform_->window());
            SDL_RenderSetViewport(renderer, &view);
            platform_->sdlRenderer().SetShortcuts(byHand == 1);
            list_.items.clear();
            AddSprite(test::SolidSprite(Color::FromBytes(200, 120, 40), {240, 240}), {-120, -120, 240, 240});
            AddSprite(c.sprite, c.world);
            for (int frame = 0; frame < 3; ++frame) Draw();
            SDL_RenderSetViewport(renderer, nullptr);
            window[byHand].resize(static_cast<std::size_t>(kW) * kH);
            ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, window[byHand].data(), kW * 4), 0);
        }
        int differing = 0;
        for (std::size_t i = 0; i < window[0].size(); ++i) differing += (window[0][i] & 0xffffff) != (window[1][i] & 0xffffff);
        EXPECT_EQ(differing, 0);
        // Nothing of the picture in the bars: they hold what the clearing left.
        for (int y = 0; y < kH; ++y)
            for (int x : {0, view.x - 1, view.x + view.w, kW - 1})
                ASSERT_EQ(window[1][static_cast<std::size_t>(y) * kW + x] & 0xffffff, 0x14283cu) << "bar at " << x << "," << y;
    }
}

TEST_F(RenderTest, ALargePictureOnlyInTheCachedLayerGivesBackItsTextureAndComesBackWhenNeeded) {
    const Sprite panel = art::RoundedRect(300, 220, 20, Color::FromBytes(60, 40, 160), Color::White(), 3);
    const Sprite small = art::Block(2, false);
    AddSprite(panel, {-150, -110, 300, 220});
    AddSprite(small, {-20, -20, 52, 52});
    auto frame = [&](float alpha) {
        list_.items[1].color.a = alpha;  // the block above changes every frame
        return Draw();
    };
    for (int i = 0; i < 12; ++i) frame(i % 2 ? 0.5f : 1.0f);
    EXPECT_FALSE(platform_->sdlRenderer().holdsTextureOf(panel.get())) << "kept beside the layer";
    EXPECT_TRUE(platform_->sdlRenderer().holdsTextureOf(small.get()));
    // The panel changes: the layer is made again, with the panel's picture back.
    list_.items[0].color = {1, 0.9f, 0.9f, 1};
    Picture rebuilt;
    for (int i = 0; i < 12; ++i) rebuilt = frame(1.0f);
    list_.items[1].color.a = 1.0f;
    const Picture expected = FreshDrawing();
    EXPECT_EQ(DifferingPixels(rebuilt, expected), 0);
}

TEST_F(RenderTest, ABlockThatChangesRedrawsItsNeighbourhoodNotTheBoard) {
    // A board of blocks whose copies touch their neighbours by a pixel. One block
    // flickers; once the others are copied from their scaled textures, its redrawn
    // box may cut them, and must still give the very pixels of a whole frame.
    AddSprite(test::SolidSprite(Color::FromBytes(30, 30, 80), {320, 240}), {-160, -120, 320, 240});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) AddSprite(art::Block((r + c) % 5, false), {-130.4f + c * 52.3f, -100.2f + r * 52.3f, 53, 53});
    for (std::size_t i = 0; i < list_.items.size(); ++i) list_.items[i].key = i + 1;  // items told apart
    const std::size_t flicker = 1 + 2 * 5 + 2;  // row 2, column 2
    Picture last;
    for (int i = 0; i < 16; ++i) {
        list_.items[flicker].color.a = i % 2 ? 0.4f : 1.0f;
        last = Draw();
    }
    long area = 0;
    for (const auto& b : platform_->sdlRenderer().redrawn()) area += b.area();
    EXPECT_GT(area, 0);
    EXPECT_LT(area, 4 * 60 * 60) << "the redrawn box spread over the board";
    EXPECT_EQ(DifferingPixels(last, FreshDrawing()), 0);
}

TEST_F(RenderTest, ItemColourTintsAndFadesTheSprite) {
    Sprite white = test::SolidSprite(Color::White(), {40, 40});
    AddSprite(white, {-100, 0, 40, 40}, {0, 1, 0, 1});
    AddSprite(white, {0, 0, 40, 40}, {1, 1, 1, 0.5f});
    Picture pic = Draw();
    // Left: 160 - 100 + 20 = 80; right: 180; both at y = 120 - 20.
    EXPECT_TRUE(Near(pic.at(80, 100), {0, 255, 0}, 2));
    EXPECT_TRUE(Near(pic.at(180, 100), {(255 + 20) / 2, (255 + 40) / 2, (255 + 60) / 2}, 3));
}

TEST_F(RenderTest, LaterItemsDrawOverEarlierOnes) {
    AddSprite(test::SolidSprite({1, 0, 0, 1}, {64, 64}), {0, 0, 64, 64});
    AddSprite(test::SolidSprite({0, 0, 1, 1}, {32, 32}), {16, 16, 32, 32});
    Picture pic = Draw();
    EXPECT_TRUE(Near(pic.at(192, 88), {0, 0, 255}, 2));
    EXPECT_TRUE(Near(pic.at(165, 115), {255, 0, 0}, 2));
}

struct OverlayCase {
    const char* name;
    bool withSprite;
};

TEST_F(RenderTest, HalfAlphaOverlayDarkensTheFrameByHalf) {
    for (OverlayCase c : {OverlayCase{"sprite", true}, OverlayCase{"no sprite: a filled rectangle", false}}) {
        SCOPED_TRACE(c.name);
        list_.clearColor = Color::FromBytes(200, 180, 160);
        list_.overlay.clear();
        OverlayItem o;
        o.screen = {0, 0, kW, kH};
        if (c.withSprite) o.sprite = test::SolidSprite({0, 0, 0, 1}, {4, 4});
        o.color = {0, 0, 0, 0.5f};
        list_.overlay.push_back(o);
        Picture pic = Draw();
        for (auto [x, y] : {std::pair{0, 0}, {160, 120}, {319, 239}}) EXPECT_TRUE(Near(pic.at(x, y), {100, 90, 80}, 3));
    }
}

TEST_F(RenderTest, OverlayRectanglesAreAddressedFromTheTopLeftAndDrawnOverTheWorld) {
    AddSprite(test::SolidSprite({1, 0, 0, 1}, {320, 240}), {-160, -120, 320, 240});
    OverlayItem o;
    o.screen = {10, 20, 30, 40};
    o.sprite = test::SolidSprite(Color::White(), {4, 4});
    list_.overlay.push_back(o);
    Picture pic = Draw();
    EXPECT_TRUE(Near(pic.at(10, 20), {255, 255, 255}, 2));
    EXPECT_TRUE(Near(pic.at(39, 59), {255, 255, 255}, 2));
    EXPECT_TRUE(Near(pic.at(40, 59), {255, 0, 0}, 2));
    EXPECT_TRUE(Near(pic.at(15, kH - 25), {255, 0, 0}, 2));  // not flipped
}

TEST_F(RenderTest, TextSitsOnItsAnchorAsAligned) {
    struct Case {
        TextAlign align;
        const char* name;
    };
    for (Case c : {Case{TextAlign::Left, "left"}, Case{TextAlign::Center, "centre"}, Case{TextAlign::Right, "right"}}) {
        SCOPED_TRACE(c.name);
        list_.items.clear();
        list_.clearColor = {0, 0, 0, 1};
        AddText("Hello", {0, 0}, 40, c.align);
        Box b = Where(Draw(), [](Rgb p) { return p.r > 128 && p.g > 128 && p.b > 128; });
        ASSERT_FALSE(b.empty());
        // Vertically centred on the anchor row (y = 120) and about the size asked for.
        EXPECT_NEAR((b.y0 + b.y1) / 2.0, 120, 8);
        EXPECT_GT(b.h(), 16);
        EXPECT_LT(b.h(), 42);
        EXPECT_GT(b.w(), 50);
        if (c.align == TextAlign::Left) {
            EXPECT_GE(b.x0, 158);
            EXPECT_LT(b.x0, 172);
        } else if (c.align == TextAlign::Right) {
            EXPECT_LE(b.x1, 162);
            EXPECT_GT(b.x1, 148);
        } else {
            EXPECT_NEAR((b.x0 + b.x1) / 2.0, 160, 4);
        }
    }
}

TEST_F(RenderTest, TextSizeFollowsTheCameraScale) {
    list_.clearColor = {0, 0, 0, 1};
    auto height = [&](float ortho) {
        list_.items.clear();
        list_.orthographicSize = ortho;
        AddText("Score", {0, 0}, 30, TextAlign::Center);
        return Where(Draw(), [](Rgb p) { return p.r > 128; }).h();
    };
    int one = height(120), two = height(60);
    ASSERT_GT(one, 0);
    EXPECT_NEAR(static_cast<double>(two) / one, 2.0, 0.2);
}

TEST_F(RenderTest, TheTextCacheHoldsWhatIsOnScreen) {
    // A rolling score: a new number at every frame beside a steady label. The numbers
    // gone from the screen leave the cache a little after; the label stays.
    AddText("SCORE", {-100, 50, 0}, 24, TextAlign::Center);
    AddText("0", {0, 0, 0}, 30, TextAlign::Center);
    sdl::TextCache& cache = platform_->sdlRenderer().text();
    for (int i = 0; i < 100; ++i) {
        list_.items[1].text = std::to_string(i * 5);
        Draw();
    }
    EXPECT_LE(cache.entries(), sdl::TextCache::kKeptFrames + 2);
    EXPECT_GE(cache.entries(), 2u);
    // The screen is still drawn right: the last number is there.
    const Picture p = Draw();
    EXPECT_FALSE(Where(p, [](Rgb c) { return c.r > 200 && c.g > 200; }).empty());
}

TEST_F(RenderTest, ALabelThatZoomsIsRasterizedAtFewSizesAndSharpOnceItStops) {
    AddText("+125", {0, 0, 0}, 10, TextAlign::Center);
    list_.items[0].key = 7;
    sdl::TextCache& cache = platform_->sdlRenderer().text();
    // Growing tenfold over 40 frames: some forty sizes a few percent apart.
    for (int i = 0; i <= 40; ++i) {
        list_.items[0].fontSize = 10 * std::pow(10.0f, i / 40.0f);
        Draw();
    }
    EXPECT_LE(cache.entries(), 3u) << "a raster for every size of the zoom";
    Picture still;
    for (int i = 0; i < 12; ++i) still = Draw();
    EXPECT_EQ(DifferingPixels(still, FreshDrawing()), 0) << "not drawn at its own size once still";
}

TEST_F(RenderTest, ShadowAndOutlineDrawAroundTheLetters) {
    list_.clearColor = Color::FromBytes(128, 128, 128);
    auto darker = [](Rgb p) { return p.r < 100 && p.g < 100 && p.b < 100; };
    auto reddish = [](Rgb p) { return p.r > 180 && p.g < 90; };
    AddText("Shade", {0, 0}, 40, TextAlign::Center, false);
    Picture plain = Draw();
    EXPECT_TRUE(Where(plain, darker).empty());
    list_.items.back().shadow = true;
    Box shadow = Where(Draw(), darker);
    ASSERT_FALSE(shadow.empty());
    Box letters = Where(plain, [](Rgb p) { return p.r > 200; });
    EXPECT_GT(shadow.y1, letters.y1);  // cast downwards
    list_.items.back().shadow = false;
    list_.items.back().outline = {1, 0, 0, 1};
    EXPECT_TRUE(Where(plain, reddish).empty());
    Box rim = Where(Draw(), reddish);
    ASSERT_FALSE(rim.empty());
    EXPECT_LE(rim.x0, letters.x0);
    EXPECT_GE(rim.x1, letters.x1);
}

TEST_F(RenderTest, LetteringFillsItsSpriteBoxAndNothingElse) {
    list_.clearColor = {0, 0, 0, 1};
    // Box (-100, -25)..(100, 25): pixels x 60..260, y 95..145.
    AddSprite(art::Lettering("Great!", 200, 50, Color::White(), {0, 0, 1, 1}), {-100, -25, 200, 50});
    Box b = Where(Draw(), [](Rgb p) { return p.r > 100 || p.b > 100; });
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x0, 59);
    EXPECT_LE(b.x1, 261);
    EXPECT_GE(b.y0, 94);
    EXPECT_LE(b.y1, 146);
    // Fitted: it spans most of the box one way or the other.
    EXPECT_TRUE(b.w() > 150 || b.h() > 38) << b.w() << " x " << b.h();
}

TEST_F(RenderTest, AWordZoomedPastTheScreenShowsThePartOfTheWholeThatLiesOnIt) {
    // Only the part on screen is copied; SDL copying the whole word is the reference
    // (the scaling samples the cut part a little differently, never in another place).
    struct Case {
        const char* name;
        Rect world;
    };
    const Case cases[] = {
        {"centred, five times the screen", {-800, -300, 1600, 600}},
        {"off to the right and down", {-100.5f, -350.25f, 1300, 480}},
        {"past the left edge only", {-400, -40, 500, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list_.clearColor = {0, 0, 0, 1};
        Picture drawn[2];
        for (int shortcuts = 0; shortcuts < 2; ++shortcuts)
            drawn[shortcuts] = DrawFresh(shortcuts == 1, [&] {
                AddSprite(art::Lettering("Wow!", 200, 60, Color::White(), {0, 0, 1, 1}), c.world);
            });
        long far = 0, ink = 0;
        for (std::size_t i = 0; i < drawn[0].pixels.size(); ++i) {
            const Rgb p = drawn[0].pixels[i], q = drawn[1].pixels[i];
            ink += p.r > 100 || p.b > 100;
            far += !Near(p, q, 48);
        }
        EXPECT_GT(ink, kW * kH / 20) << "the word is on screen";
        EXPECT_LT(far, kW * kH / 200) << far << " pixels far from the whole word's";
    }
}

TEST_F(RenderTest, ArtBlockShowsItsColourOnScreen) {
    AddSprite(art::Block(3, false), {0, 0, 64, 64});
    Picture pic = Draw();
    Rgb centre = pic.at(192, 88);
    EXPECT_GT(centre.r, 170);
    EXPECT_LT(centre.g, 110);
    EXPECT_TRUE(Near(pic.at(161, 57), {20, 40, 60}, 12));  // the rounded corner leaves the clear colour
}

TEST_F(RenderTest, SavePngReportsFailure) {
    std::string error;
    EXPECT_FALSE(platform_->renderer()->SavePng("/tmp/x.png", error));
    EXPECT_FALSE(error.empty());
    Draw();
    error.clear();
    EXPECT_FALSE(platform_->renderer()->SavePng("/nonexistent-dir/frame.png", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tf
