// The procedural art: block sprites fill their cell with the table colours and a
// clearly brighter selected look that stays inside the cell; icons are distinct
// visible glyphs; sprites are shared per argument set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "assets/art/app_icon.h"
#include "assets/art/sprites.h"
#include "colour_distance.h"

namespace tf {
namespace {

// Channels are held as ints, so differences can go below zero and sums past 255 without wrapping.
struct Px {
    int r, g, b, a;
};
// Unpacks one pixel of a row-by-row image with red in the top byte and alpha in the lowest:
// 0x1982FAFF becomes {25, 130, 250, 255}. Coordinates are not checked, so x and y must lie inside
// the sprite.
Px At(const SpriteData& s, int x, int y) {
    std::uint32_t v = s.Pixels()[static_cast<std::size_t>(y) * s.width + x];
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
            static_cast<int>(v & 255)};
}
// Mean brightness of the visible pixels, weighted by alpha.
double MeanBrightness(const SpriteData& s) {
    double sum = 0, weight = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            Px p = At(s, x, y);
            // Alpha as the weight keeps the colour stored under a clear pixel out of the result.
            sum += (p.r + p.g + p.b) / 3.0 * p.a;
            weight += p.a;
        }
    // A wholly clear sprite has no weight and counts as black instead of dividing by zero.
    return weight > 0 ? sum / weight : 0;
}
// Plain mean of each channel over the half-open rectangle x0..x1, y0..y1, rounded down and, unlike
// MeanBrightness, not weighted by alpha. The rectangle must hold at least one pixel, as the sums
// are divided by its pixel count.
Px MeanOf(const SpriteData& s, int x0, int y0, int x1, int y1) {
    long r = 0, g = 0, b = 0, a = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            Px p = At(s, x, y);
            r += p.r, g += p.g, b += p.b, a += p.a;
        }
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n), static_cast<int>(a / n)};
}

// The blocks' own palette (the bubble bursts keep the colour table of the effects).
const int kTable[5][3] = {{25, 130, 250}, {80, 203, 121}, {101, 4, 190}, {201, 10, 59}, {255, 240, 47}};

TEST(ArtBlock, FillsItsCellFromTheLowerLeftCorner) {
    for (int c = 0; c < 5; ++c)
        for (bool selected : {false, true}) {
            SCOPED_TRACE(testing::Message() << "colour " << c << (selected ? " selected" : ""));
            const SpriteData& s = *art::Block(c, selected);
            EXPECT_EQ(s.worldSize, (Vec2{64, 64}));
            EXPECT_EQ(s.pivot, (Vec2{0, 0}));
            EXPECT_GE(s.width, 120);
            EXPECT_EQ(s.width, s.height);
            // Stops the test here on a mismatch, since At reads by width and height without
            // looking at the buffer's size.
            ASSERT_EQ(s.Pixels().size(), static_cast<std::size_t>(s.width) * s.height);
            int n = s.width;
            // Opaque across the middle of each side, clear in the rounded corners.
            EXPECT_EQ(At(s, n / 2, n / 2).a, 255);
            // With n = 128 the two side samples are (64, 8) and (8, 64), and the corner samples
            // below are (2, 2) and (125, 125). The corner limit of 40 instead of 0 leaves room for
            // a faint soft edge.
            EXPECT_EQ(At(s, n / 2, n / 16).a, 255);
            EXPECT_EQ(At(s, n / 16, n / 2).a, 255);
            EXPECT_LT(At(s, 2, 2).a, 40);
            EXPECT_LT(At(s, n - 3, n - 3).a, 40);
        }
}

TEST(ArtBlock, CentreShowsThePaletteColour) {
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        const SpriteData& s = *art::Block(c, false);
        int n = s.width;
        // The middle quarter of the width and height, 48..79 both ways when n is 128, so rim and
        // shading near the edge do not enter the mean.
        Px m = MeanOf(s, n * 3 / 8, n * 3 / 8, n * 5 / 8, n * 5 / 8);
        // The lit face is a little lighter than the palette colour.
        EXPECT_NEAR(m.r, kTable[c][0], 36);
        EXPECT_NEAR(m.g, kTable[c][1], 36);
        EXPECT_NEAR(m.b, kTable[c][2], 36);
        // The colour handed out by the function must match the table exactly; only the drawn face
        // has a tolerance.
        EXPECT_EQ(art::BlockColor(c), Color::FromBytes(kTable[c][0], kTable[c][1], kTable[c][2]));
    }
}

TEST(ArtBlock, SelectedIsClearlyBrighterWithAWhiteRimAndKeepsItsHue) {
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        const SpriteData& normal = *art::Block(c, false);
        const SpriteData& selected = *art::Block(c, true);
        // Both looks are averaged over their visible pixels, so a larger visible area alone does
        // not count as brighter.
        EXPECT_GT(MeanBrightness(selected), MeanBrightness(normal) + 12);
        int n = selected.width;
        // Just inside the left edge, half way up: the rim.
        Px rim = At(selected, n * 5 / 128, n / 2);
        // The smallest channel is tested because a strong colour must not pass for white: yellow
        // has 255 and 240 but only 47 in blue. The plain block has to fail the same test at the
        // same spot.
        EXPECT_GT(std::min({rim.r, rim.g, rim.b}), 200);
        EXPECT_LT(std::min({At(normal, n * 5 / 128, n / 2).r, At(normal, n * 5 / 128, n / 2).g,
                            At(normal, n * 5 / 128, n / 2).b}),
                  200);
        // The strongest channel of the table colour stays the strongest in the centre.
        Px m = MeanOf(selected, n * 3 / 8, n * 3 / 8, n * 5 / 8, n * 5 / 8);
        // Index of the largest channel, the earlier one winning a tie. For {101, 4, 190} red beats
        // green but not blue, and green does not beat blue, which gives 2.
        int strongest = kTable[c][0] >= kTable[c][1] && kTable[c][0] >= kTable[c][2] ? 0 : kTable[c][1] >= kTable[c][2] ? 1 : 2;
        int channels[3] = {m.r, m.g, m.b};
        // Equality is allowed, so channels that brightening has driven to the same value still
        // pass.
        for (int k = 0; k < 3; ++k) EXPECT_GE(channels[strongest], channels[k]);
    }
}

// Sampled from the drawn blocks, as a player sees them, not from the palette table:
// the five faces stay clearly apart for red-, green- and blue-blind players.
TEST(ArtBlock, FacesStayApartUnderColourVisionDeficiencies) {
    std::array<test::Rgb8, 5> faces;
    for (int c = 0; c < 5; ++c) {
        const SpriteData& s = *art::Block(c, false);
        int n = s.width;
        Px m = MeanOf(s, n * 3 / 8, n * 3 / 8, n * 5 / 8, n * 5 / 8);
        faces[static_cast<std::size_t>(c)] = {m.r, m.g, m.b};
    }
    // A way of seeing, with the smallest colour distance that any two faces must keep in it.
    struct View {
        const char* name;
        const test::Matrix* m;
        double least;
    };
    // CIEDE2000 of 10 and more reads as plainly different colours side by side.
    for (View v : {View{"normal", &test::kNormalVision, 25}, View{"deuteranopia", &test::kDeuteranopia, 12},
                   View{"protanopia", &test::kProtanopia, 12}, View{"tritanopia", &test::kTritanopia, 12}})
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j) {
                // Both colours go through the same vision matrix before they are measured.
                // Starting j at i + 1 takes each of the ten pairs once.
                double d = test::Ciede2000(test::SeenAs(faces[static_cast<std::size_t>(i)], *v.m),
                                           test::SeenAs(faces[static_cast<std::size_t>(j)], *v.m));
                EXPECT_GE(d, v.least) << v.name << ": colours " << i << " and " << j;
            }
}

// The old palette fails the check above: the check can tell a poor palette.
TEST(ArtBlock, ColourDistanceTellsGreenFromYellowPoorlyForTheOldPalette) {
    // Uses fixed colours instead of drawn blocks, so changes to the art cannot alter this result.
    double d = test::Ciede2000(test::SeenAs({105, 218, 76}, test::kProtanopia), test::SeenAs({251, 221, 40}, test::kProtanopia));
    // 8 lies well under the 12 that the protanopia view demands above.
    EXPECT_LT(d, 8);
    // Pins the zero of the scale: a colour has no distance from itself.
    EXPECT_NEAR(test::Ciede2000(test::SeenAs({255, 0, 0}, test::kNormalVision), test::SeenAs({255, 0, 0}, test::kNormalVision)), 0,
                1e-9);
}

// Pixels of the face centre where the symbol block differs from the plain one.
std::vector<bool> SymbolMask(int c) {
    // Compares the whole sprite, not just its middle, so the caller can notice marks that stray
    // towards the rim. Both sprites must have the same size, as the plain one's width and height
    // index both.
    const SpriteData& plain = *art::Block(c, false);
    const SpriteData& marked = *art::Block(c, false, true);
    std::vector<bool> mask(plain.Pixels().size());
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            Px a = At(plain, x, y), b = At(marked, x, y);
            // The three channel differences are added and alpha is ignored. A shift of 40 in every
            // channel gives 120 and is not yet counted.
            mask[static_cast<std::size_t>(y) * plain.width + x] = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 120;
        }
    return mask;
}

TEST(ArtBlock, EveryColourCarriesItsOwnSymbolWhenAsked) {
    std::vector<std::vector<bool>> masks;
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        // The symbol flag must be part of what tells shared sprites apart, or asking for one look
        // would return the other.
        EXPECT_NE(art::Block(c, false, true), art::Block(c, false));
        std::vector<bool> mask = SymbolMask(c);
        int n = art::Block(c, false)->width, marked = 0, outside = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                bool m = mask[static_cast<std::size_t>(y) * n + x];
                marked += m;
                // The symbol keeps to the middle of the face, clear of the rim.
                if (m && (x < n / 8 || x > n * 7 / 8 || y < n / 8 || y > n * 7 / 8)) ++outside;
            }
        // 1024 pixels when n is 128.
        EXPECT_GT(marked, n * n / 16) << "a symbol big enough to read";
        EXPECT_EQ(outside, 0);
        masks.push_back(std::move(mask));
    }
    // The masks hold only where a symbol is, not its colour, so two symbols must differ in shape
    // or place to pass.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j) {
            int differ = 0;
            for (std::size_t k = 0; k < masks[static_cast<std::size_t>(i)].size(); ++k)
                differ += masks[static_cast<std::size_t>(i)][k] != masks[static_cast<std::size_t>(j)][k];
            EXPECT_GT(differ, 250) << "symbols " << i << " and " << j << " look alike";
        }
}

TEST(ArtCheckbox, OffIsAnEmptyGreyRingAndOnAGreenDiscWithATick) {
    const SpriteData& on = *art::CheckboxFace(true, 72);
    const SpriteData& off = *art::CheckboxFace(false, 72);
    int n = on.width;
    // Green has to lead red by 40 and blue by 20, which white and grey cannot do.
    auto greenish = [](Px p) { return p.g > p.r + 40 && p.g > p.b + 20; };
    int onGreen = 0, onWhite = 0, offGreen = 0, offOpaqueInside = 0, offGrey = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Px a = At(on, x, y), b = At(off, x, y);
            onGreen += a.a > 200 && greenish(a);
            onWhite += a.a > 200 && std::min({a.r, a.g, a.b}) > 235;
            // The alpha limit is lower than for the disc, so even a faint trace of green counts
            // against the off face.
            offGreen += b.a > 60 && greenish(b);
            // A disc of radius 0.3 n around the centre, meant to end short of the ring.
            bool inside = std::hypot(x - n / 2.0, y - n / 2.0) < n * 0.3;
            offOpaqueInside += inside && b.a > 150;
            // Blue may stray further from green than red may, so a slightly bluish grey still
            // counts.
            offGrey += b.a > 200 && std::abs(b.r - b.g) < 12 && std::abs(b.g - b.b) < 25 && b.r > 120;
        }
    EXPECT_GT(onGreen, n * n / 4);
    EXPECT_GT(onWhite, n * n / 40) << "the tick";
    EXPECT_EQ(offGreen, 0) << "off shows no green at all";
    EXPECT_EQ(offOpaqueInside, 0) << "off is empty inside";
    EXPECT_GT(offGrey, n * 2) << "a visible grey ring";
}

TEST(ArtBlock, GlowFadesOutBeforeTheCellEdge) {
    for (int c = 0; c < 5; ++c) {
        const SpriteData& s = *art::Block(c, true);
        // edgeMax is the highest alpha on the four outermost pixel lines. nearMax is the highest
        // in one column a little further in, column 3 when n is 128, just outside the rim sampled
        // at column 5.
        int n = s.width, edgeMax = 0, nearMax = 0;
        for (int i = 0; i < n; ++i) {
            for (Px p : {At(s, i, 0), At(s, i, n - 1), At(s, 0, i), At(s, n - 1, i)}) edgeMax = std::max(edgeMax, p.a);
            nearMax = std::max(nearMax, At(s, n * 3 / 128, i).a);
        }
        EXPECT_LT(edgeMax, 64) << c;
        EXPECT_GT(nearMax, edgeMax) << c;  // there is a glow, and it grows towards the block
    }
}

// Equality here means the very same sprite, not one with equal pixels.
TEST(ArtCache, SameArgumentsShareOneSprite) {
    EXPECT_EQ(art::Block(2, true), art::Block(2, true));
    EXPECT_NE(art::Block(2, true), art::Block(2, false));
    EXPECT_EQ(art::Block(7, false), art::Block(2, false));  // colours wrap round the table
    // The defaults and the same values spelled out must lead to one shared sprite.
    EXPECT_EQ(art::IconSprite(art::Icon::Star), art::IconSprite(art::Icon::Star, 64, Color::White()));
    EXPECT_NE(art::IconSprite(art::Icon::Star, 64), art::IconSprite(art::Icon::Star, 32));
    EXPECT_EQ(art::Background(), art::Background());
}

TEST(ArtIcon, EveryIconIsAVisibleGlyphUnlikeTheOthers) {
    // Relies on Check being the last icon and on values running from 0 without gaps. An icon added
    // after Check would not be tested until this line names it.
    const int count = static_cast<int>(art::Icon::Check) + 1;
    std::vector<std::vector<bool>> masks;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const SpriteData& s = *art::IconSprite(static_cast<art::Icon>(i), 64);
        EXPECT_EQ(s.worldSize, (Vec2{64, 64}));
        EXPECT_EQ(s.pivot, (Vec2{0.5f, 0.5f}));
        // Two pixels per world unit. The fixed 128 is used below to turn an index into
        // coordinates, so another size has to stop the test.
        ASSERT_EQ(s.width, 128);
        ASSERT_EQ(s.height, 128);
        std::vector<bool> mask(s.Pixels().size());
        int solid = 0;
        for (std::size_t k = 0; k < s.Pixels().size(); ++k) {
            // Index 130 is column 2 of row 1.
            Px p = At(s, static_cast<int>(k % 128), static_cast<int>(k / 128));
            mask[k] = p.a > 200;
            solid += mask[k];
            // Only fully opaque pixels must be white; the partly covered ones are judged by alpha
            // alone.
            if (p.a == 255) {
                EXPECT_GT(std::min({p.r, p.g, p.b}), 250);
            }
        }
        EXPECT_GT(solid, 128 * 128 / 12);  // a real glyph, not a speck
        EXPECT_LT(solid, 128 * 128 * 3 / 4);
        for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}}) EXPECT_EQ(At(s, x, y).a, 0);
        // Some partly covered pixels: the edges are anti-aliased.
        int partial = 0;
        for (std::size_t k = 0; k < s.Pixels().size(); ++k) {
            int a = static_cast<int>(s.Pixels()[k] & 255);
            partial += a > 90 && a < 200;
        }
        EXPECT_GT(partial, 20);
        masks.push_back(std::move(mask));
    }
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            int differ = 0;
            // Compares the solid areas only, and more than 655 of the 16384 pixels must differ.
            for (std::size_t k = 0; k < masks[i].size(); ++k) differ += masks[i][k] != masks[j][k];
            EXPECT_GT(differ, 128 * 128 / 25) << "icons " << i << " and " << j << " look alike";
        }
}

TEST(ArtIcon, TakesItsColourAndSize) {
    const SpriteData& s = *art::IconSprite(art::Icon::Play, 32, Color::FromBytes(251, 39, 101));
    EXPECT_EQ(s.worldSize, (Vec2{32, 32}));
    EXPECT_EQ(s.width, 64);
    // The centre of the 64-pixel image, which the Play glyph has to cover for its colour to be
    // read there.
    Px centre = At(s, 32, 32);
    EXPECT_EQ(centre.a, 255);
    EXPECT_NEAR(centre.r, 251, 2);
    EXPECT_NEAR(centre.g, 39, 2);
    EXPECT_NEAR(centre.b, 101, 2);
}

TEST(ArtBackground, RunsFromNightBlueAtTheTopToVioletBelow) {
    const SpriteData& s = *art::Background();
    EXPECT_EQ(s.worldSize, (Vec2{660, 1160}));
    EXPECT_EQ(s.pivot, (Vec2{0.5f, 0.5f}));
    // Row 0 is the top of the picture. Averaging four full rows keeps small local detail from
    // deciding the result.
    Px top = MeanOf(s, 0, 0, s.width, 4), bottom = MeanOf(s, 0, s.height - 4, s.width, s.height);
    EXPECT_EQ(top.a, 255);
    EXPECT_EQ(bottom.a, 255);
    EXPECT_GT(top.b, top.r + 20);
    EXPECT_GT(bottom.r, top.r + 30);
    EXPECT_GT(bottom.b, bottom.g + 40);
    EXPECT_LT(top.r + top.g + top.b, 300);  // deep, not pastel
}

TEST(ArtRoundedRect, FillsInsideTheBorderWithClearCorners) {
    struct Case {
        float w, h, radius, border;
    };
    const Color fill = Color::FromBytes(20, 30, 200), edge = Color::FromBytes(250, 250, 250);
    // A wide and a tall shape; the second has a radius of half its width, so its short ends are
    // fully round.
    for (Case c : {Case{200, 100, 20, 6}, Case{60, 160, 30, 3}}) {
        SCOPED_TRACE(c.w);
        const SpriteData& s = *art::RoundedRect(c.w, c.h, c.radius, fill, edge, c.border);
        EXPECT_EQ(s.worldSize, (Vec2{c.w, c.h}));
        float ppu = s.width / c.w;
        Px centre = At(s, s.width / 2, s.height / 2);
        EXPECT_NEAR(centre.b, 200, 2);
        EXPECT_EQ(centre.a, 255);
        // Half the border's width in from the left. At 2 pixels per unit, a border of 6 samples
        // column 6 of 12.
        Px side = At(s, static_cast<int>(c.border * ppu / 2), s.height / 2);
        // Red tells the two colours apart here: 250 in the edge, 20 in the fill.
        EXPECT_GT(side.r, 240);
        EXPECT_EQ(At(s, 0, 0).a, 0);
        EXPECT_EQ(At(s, s.width - 1, s.height - 1).a, 0);
    }
}

TEST(ArtLettering, CarriesItsWordsForTheBackEnd) {
    const SpriteData& s = *art::Lettering("Super!", 300, 80, Color::White(), {0.2f, 0, 0.4f, 1});
    EXPECT_EQ(s.lettering, "Super!");
    EXPECT_EQ(s.worldSize, (Vec2{300, 80}));
    EXPECT_EQ(s.pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(s.letteringOutline, (Color{0.2f, 0, 0.4f, 1}));
    // The sprite's own pixels stay fully clear; the words travel in the lettering fields.
    for (auto p : s.Pixels()) EXPECT_EQ(p & 255u, 0u);
}

// The same picture at every size: a rounded tile, clear at its corners, with a block
// of each of four colours in its quarters.
TEST(ArtAppIcon, IsTheSamePictureAtEverySize) {
    for (int size : {16, 48, 512}) {
        Sprite icon = art::AppIcon(size);
        ASSERT_EQ(icon->width, size);
        ASSERT_EQ(icon->height, size);
        EXPECT_EQ(At(*icon, 0, 0).a, 0) << size;
        EXPECT_EQ(At(*icon, size - 1, size - 1).a, 0) << size;
        EXPECT_EQ(At(*icon, size / 2, size / 8).a, 255) << size;  // inside the tile, above the blocks
        // Indices into kTable, in the order in which q walks the quarters below.
        const int colours[4] = {4, 1, 0, 3};  // upper-left, upper-right, lower-left, lower-right
        for (int q = 0; q < 4; ++q) {
            // q % 2 picks the left or right half and q / 2 the upper or lower. At size 48, quarter
            // 3 starts at (24 + 9, 24 + 12) = (33, 36).
            int x0 = (q % 2) * size / 2 + size / 5, y0 = (q / 2) * size / 2 + size / 4;
            // At size 16 a tenth is 1 pixel; the lower bound of 1 keeps the rectangle from being
            // empty at sizes under 10.
            Px p = MeanOf(*icon, x0, y0, x0 + std::max(1, size / 10), y0 + std::max(1, size / 10));
            const int* want = kTable[colours[q]];
            // The limit is for the three channels together, about 50 each, which leaves room for
            // shading and for blending in the small sizes.
            EXPECT_LT(std::abs(p.r - want[0]) + std::abs(p.g - want[1]) + std::abs(p.b - want[2]), 150)
                << "size " << size << " quarter " << q << ": " << p.r << "," << p.g << "," << p.b;
        }
    }
}

TEST(ArtSolid, IsOneColourAtTheAskedSize) {
    const SpriteData& s = *art::Solid({0, 0, 0, 0.5f}, 100, 30);
    EXPECT_EQ(s.worldSize, (Vec2{100, 30}));
    // Without pixels the loop below would pass without checking anything.
    ASSERT_FALSE(s.Pixels().empty());
    // An alpha of 0.5 is 127.5 of 255 and must come out rounded up to 128.
    for (auto p : s.Pixels()) EXPECT_EQ(p, PackRGBA(0, 0, 0, 128));
}

}  // namespace
}  // namespace tf
