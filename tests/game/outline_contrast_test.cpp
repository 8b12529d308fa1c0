// The outlines that show where the player is (the board cursor, the focus ring)
// and the hint's ring stand out at 3:1 or more on whatever they lie over: every
// block colour for the two on the board (one of their two bands does), and the
// popup panel and the backdrop for the focus ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "assets/art/sprites.h"
#include "frontend/keyboard_nav.h"
#include "game/hint.h"
#include "game_fixture.h"

namespace tf::test {
namespace {

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Lum(double r, double g, double b) { return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b); }
double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Rgba8 {
    double r, g, b, a;
};
// The colour of a ring's band: its most opaque pixel along the middle row.
Rgba8 BandOf(const Sprite& s) {
    const SpriteData& d = *s;
    const std::vector<std::uint32_t>& px = d.Pixels();
    Rgba8 best{0, 0, 0, -1};
    for (int x = 0; x < d.width / 2; ++x) {
        const std::uint32_t p = px[static_cast<std::size_t>(d.height / 2) * d.width + x];
        Rgba8 c{((p >> 24) & 0xff) / 255.0, ((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
        if (c.a > best.a) best = c;
    }
    return best;
}
// How a band stands out on a colour it lies over.
double Against(Rgba8 band, Color under) {
    const double r = band.r * band.a + under.r * (1 - band.a), g = band.g * band.a + under.g * (1 - band.a),
                 b = band.b * band.a + under.b * (1 - band.a);
    return Ratio(Lum(r, g, b), Lum(under.r, under.g, under.b));
}

void ExpectStandsOutOnEveryBlock(const char* what, Rgba8 light, Rgba8 dark) {
    for (int colour = 0; colour < 5; ++colour) {
        const Color block = art::BlockColor(colour);
        EXPECT_GE(std::max(Against(light, block), Against(dark, block)), 3.0) << what << " on block colour " << colour;
    }
}

TEST(Outlines, TheBoardCursorAndTheHintStandOutOnEveryBlockColour) {
    GameFixture fx(GameMode::Move);
    auto* keys = fx.engine.FindObjectOfType<KeyboardNavigator>();
    ASSERT_TRUE(keys && keys->boardCursor);
    auto* ring = keys->boardCursor->GetComponent<SpriteRenderer>();
    GameObject* bandGo = keys->boardCursor->Find("Board Cursor Band");
    ASSERT_TRUE(ring && bandGo) << "the cursor needs its dark band";
    ExpectStandsOutOnEveryBlock("cursor", BandOf(ring->sprite()), BandOf(bandGo->GetComponent<SpriteRenderer>()->sprite()));
    ExpectStandsOutOnEveryBlock("hint", BandOf(Hint::LightRing()), BandOf(Hint::DarkBand()));
}

TEST(Outlines, TheFocusRingStandsOutOnThePanelsAndTheBackdrop) {
    GameFixture fx(GameMode::Move);
    auto* keys = fx.engine.FindObjectOfType<KeyboardNavigator>();
    ASSERT_TRUE(keys && keys->ringSprite);
    const Rgba8 ring = BandOf(keys->ringSprite({200, 90}));
    for (Color under : {Color::FromBytes(58, 46, 120), Color::FromBytes(8, 6, 24), Color::FromBytes(40, 28, 90)})
        EXPECT_GE(Against(ring, under), 3.0);
}

}  // namespace
}  // namespace tf::test
