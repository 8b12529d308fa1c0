// What a player can read at the window the game opens on a 1366 x 768 screen
// (378 x 672): every label on every screen is drawn at 11 pixels or more, with a
// contrast of 4.5:1 against what lies behind it (3:1 from 18 pixels). The sizes and
// boxes are the renderer's own; what lies behind a label is the frame drawn without
// any label, read back in the box of the label's drawn pixels. Labels under a
// popup's dimming or panel are not read, and not checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/scenario_runner.h"
#include <map>
#include "platform/backend/sdl/sdl_renderer.h"
#include "sdl_test_util.h"

namespace tf::test {
namespace {

// kTop spells the same size as text for the scenarios, and Check bounds its pixel reads with these
// constants, so the two must change together.
constexpr int kW = 378, kH = 672;

// Undoes the sRGB curve for one channel in 0..1, since luminance is a sum of linear light: a
// stored 0.5 becomes about 0.214.
double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(double r, double g, double b) { return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b); }
// The order of the two luminances does not matter. The 0.05 keeps the divisor above zero and sets
// the range: 1 for equal colours, 1.05 / 0.05 = 21 for white on black.
double Contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

struct Colour {
    double r = 0, g = 0, b = 0;  // 0..1
};
// Blends the stored channel values, not linear light, and treats what lies below as opaque.
// Half-transparent white over black gives 0.5 in each channel.
Colour Over(Color top, Colour under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a), top.b * top.a + under.b * (1 - top.a)};
}
double Lum(Colour c) { return Luminance(c.r, c.g, c.b); }

// Alpha of a sprite item at a screen point, 0 when the point is outside it.
double AlphaAt(const DrawList& list, const DrawItem& item, float px, float py) {
    if (item.kind != DrawItem::Kind::Sprite || !item.sprite) return 0;
    // orthographicSize is half the visible height in world units, so a 672 pixel screen with a
    // size of 336 gives one pixel per unit.
    const float ppu = static_cast<float>(list.screenHeight) / (2 * list.orthographicSize);
    const float x = (item.world.x - list.cameraPosition.x) * ppu + static_cast<float>(list.screenWidth) / 2;
    // World y grows upwards and screen y downwards, so the item's top edge on screen comes from y
    // + h.
    const float top = static_cast<float>(list.screenHeight) / 2 - (item.world.y + item.world.h - list.cameraPosition.y) * ppu;
    const float w = item.world.w * ppu, h = item.world.h * ppu;
    if (w <= 0 || h <= 0 || px < x || px >= x + w || py < top || py >= top + h) return 0;
    const SpriteData& d = *item.sprite;
    const std::vector<std::uint32_t>& pixels = d.Pixels();
    // Lettering without pixels of its own counts as filling its whole box at the item's alpha.
    if (pixels.empty() || d.width <= 0 || d.height <= 0) return d.lettering.empty() ? 0 : item.color.a;
    // Nearest pixel of the sprite, stretched over the item's box. The clamp catches float rounding
    // at the far edge.
    const int u = std::clamp(static_cast<int>((px - x) / w * static_cast<float>(d.width)), 0, d.width - 1);
    const int v = std::clamp(static_cast<int>((py - top) / h * static_cast<float>(d.height)), 0, d.height - 1);
    const std::uint32_t p = pixels[static_cast<std::size_t>(v) * d.width + u];
    // The low byte of a pixel is its alpha, scaled here by the item's own fade.
    return item.color.a * static_cast<double>(p & 0xff) / 255.0;
}

// Stands between the scenario runner and the window's renderer; each `screenshot
// NAME` of a scenario checks the frame instead of saving it.
class ReadingProbe : public Renderer {
public:
    // Keeps a reference, so the renderer must outlive the probe.
    explicit ReadingProbe(sdl::SdlRenderer& real) : real_(real) {}
    void Render(const DrawList& list) override {
        // Kept as a copy because Check runs later, when the screenshot is asked for, and draws the
        // same list twice more.
        last_ = list;
        real_.Render(list);
    }
    // TILEFALL_READABILITY_PICTURES=DIR also keeps each checked frame, to look at.
    bool SavePng(const std::string& name, std::string& error) override {
        Check(name);
        if (const char* dir = std::getenv("TILEFALL_READABILITY_PICTURES")) return real_.SavePng(std::string(dir) + "/" + name + ".png", error);
        return true;
    }
    std::vector<std::string> faults;
    std::map<std::string, int> labelsChecked;
    std::map<std::string, std::vector<std::string>> labelsRead;

private:
    // Draws the frame without its text items and reads it back, then draws it whole again so that
    // SavePng can still write the full picture. Each visible label is then measured against the
    // bare frame.
    void Check(const std::string& screen) {
        DrawList bare = last_;
        // A whole redraw, so that no lettering from the frame before is left where only changed
        // parts would be drawn.
        bare.fullRedraw = true;
        std::erase_if(bare.items, [](const DrawItem& i) { return i.kind == DrawItem::Kind::Text; });
        real_.Render(bare);
        const Picture behind = Snapshot(real_);
        DrawList again = last_;
        again.fullRedraw = true;
        real_.Render(again);
        int& checked = labelsChecked[screen];
        for (std::size_t i = 0; i < last_.items.size(); ++i) {
            const DrawItem& item = last_.items[i];
            sdl::SdlRenderer::TextBox box;
            // Labels almost faded out, or for which the renderer gives no box, are passed over.
            if (item.kind != DrawItem::Kind::Text || item.color.a < 0.05f || !real_.TextBoxOf(last_, item, box)) continue;
            // The centre of the ink decides whether a label is on screen and whether it is
            // covered. One cut by the edge is still checked on its visible part.
            const float cx = box.inkX + box.inkW / 2, cy = box.inkY + box.inkH / 2;
            if (cx < 0 || cy < 0 || cx >= kW || cy >= kH || box.inkW <= 0) continue;
            bool covered = false;
            // Later items draw over earlier ones, so the search starts after the label. One item
            // must reach half alpha by itself: two layers of 0.4 do not add up to a cover.
            for (std::size_t j = i + 1; j < last_.items.size() && !covered; ++j)
                covered = AlphaAt(last_, last_.items[j], cx, cy) >= 0.5;
            if (covered) continue;
            // The median of what lies behind the drawn pixels.
            std::vector<std::pair<double, Colour>> under;
            for (int y = std::max(0, static_cast<int>(box.inkY)); y < std::min(kH, static_cast<int>(box.inkY + box.inkH)); ++y)
                for (int x = std::max(0, static_cast<int>(box.inkX)); x < std::min(kW, static_cast<int>(box.inkX + box.inkW)); ++x) {
                    const Rgb p = behind.at(x, y);
                    Colour c{p.r / 255.0, p.g / 255.0, p.b / 255.0};
                    under.push_back({Lum(c), c});
                }
            // Both ends are cut to whole pixels, so a very thin box can hold none: ink from 10.2
            // to 10.7 gives the empty range 10 to 10.
            if (under.empty()) continue;
            // Ordering by luminance while carrying the colour picks one that is really in the
            // frame, not a mixture. With an even count it is the upper middle: index 2 of 4.
            std::nth_element(under.begin(), under.begin() + static_cast<long>(under.size() / 2), under.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const Colour bg = under[under.size() / 2].second;
            // A fading label is judged by the colour it shows once blended, not by its full
            // colour.
            const Colour ink = Over(item.color, bg);
            double ratio = Contrast(Lum(ink), Lum(bg));
            // The better of the two contrasts counts: white letters on white have 1:1, but an
            // opaque black outline brings them to 21:1.
            if (item.outline.a > 0.3f) ratio = std::max(ratio, Contrast(Lum(ink), Lum(Over(item.outline, bg))));
            const double need = box.pointSize >= 18 ? 3.0 : 4.5;
            ++checked;
            labelsRead[screen].push_back(item.text);
            std::ostringstream f;
            if (box.pointSize < 11) f << " size " << box.pointSize << " px (11 at least)";
            // Rounded for the message alone: a ratio of 4.496 fails the 4.5 limit although it
            // prints as 4.5.
            if (ratio < need) f << " contrast " << std::round(ratio * 100) / 100 << ":1 (" << need << ":1 at least)";
            if (!f.str().empty()) faults.push_back(screen + ": \"" + item.text + "\"" + f.str());
        }
    }
    sdl::SdlRenderer& real_;
    DrawList last_;
};

// The scenario holds no screenshot command; the test appends one, which is what sets off the
// check.
struct Screen {
    const char* name;
    std::string scenario;  // ends where the screen stands still
    const char* mustRead;  // a label that shows the screen is the one meant
};

const std::string kTop = "screen 378 672\nplatform desktop\n";
std::vector<Screen> Screens() {
    const std::string title = kTop + "scene 0\nwait 2\n";
    // A yellow top row over blocks that stand alone: one pop, and the board ends.
    std::string board = "board\n4444444444\n";
    // Odd rows start at 0 and even rows at 1, so no block equals the one beside or below it. The
    // 4s in columns 4 and 9 of the first of these rows touch the yellow row and belong to its
    // group.
    for (int r = 1; r < 10; ++r) board += r % 2 ? "0123401234\n" : "1234012340\n";
    // Shared by the game over and interstitial screens. The same cell is tapped twice: as in the
    // selection screen, one tap only selects the group.
    const std::string oneStageEnd = kTop + "mode OneStage\nscene 0\nwait 1\nclick 1 Stage Button\n" + board +
                                    "click Play Button\nwait 3\ntap 0 9\ntap 0 9\nwait 11\n";
    return {
        {"title", title, "pop the blocks, chase the best"},
        {"classic", kTop + "mode Classic\nscene 1\nwait 3\n", "TARGET"},
        {"timed", kTop + "mode Timed\nscene 1\nwait 3\n", "TIME"},
        {"move", kTop + "mode Move\nscene 1\nwait 3\n", "MOVES"},
        {"one stage", kTop + "mode OneStage\nscene 1\nwait 3\n", "SCORE"},
        {"selection", kTop + "mode Move\nscene 1\nwait 4.5\ntap 0 0\nwait 0.5\n", "block"},
        {"pause", kTop + "mode Move\nscene 1\nwait 4.5\nkey p\nwait 1\n", "Resume"},
        {"new game", kTop + "mode Move\nscene 1\nwait 4.5\nkey ctrl+n\nwait 1\n", "Keep playing"},
        {"game over", oneStageEnd, "Play Again"},
        {"settings", title + "click Settings Button\nwait 1\n", "Close"},
        {"guide", title + "click Help Button\nwait 1\n", "Next"},
        {"about", title + "click Info Button\nwait 1\n", "OpenAL Soft"},
        {"quit", title + "key back\nwait 1\n", "Stay"},
        {"continue", kTop + "store-set ClassicGameData 1\nstore-set classic_lastStage 3\nscene 0\nwait 2\nclick Play Button\nwait 1\n", "New run"},
        {"consent", kTop + "consent ask\nscene 0\nwait 2\n", "Consent"},
        {"app-open advert", kTop + "consent yes\nscene 0\nwait 1\napp pause\nwait 1\napp resume\nwait 1\n", "A Tilefall mode"},
        {"interstitial", "consent yes\n" + oneStageEnd + "wait 2.5\n", "A Tilefall mode"},
        {"banner", kTop + "consent yes\nscene 0\nwait 1\nclick Play Button\nwait 4\n", "PLAY"},
        {"leaderboard", title + "click Leaderboard Button\nwait 1\n", "DATE"},
        {"achievements", title + "click Achievements Button\nwait 1\n", "Locked"},
        {"statistics", title + "click Statistics Button\nwait 1\n", "1 Stage"},
        {"free play", title + "click Free Play Button\nwait 1\ntap 0 0\nwait 0.5\n", "Custom"},
        {"daily result", kTop + "date 2026-12-24\nscene 0\nwait 2\nclick Daily Button\nwait 3\nautoplay 41\nwait 2\n", "par"},
        {"watch", kTop + "seed 3\nscene 0\nwait 2\nclick 1 Stage Button\nclick Play Button\nwait 4\nautoplay 100\ndraws 99\n"
                  "scene 0\nwait 2\nclick Statistics Button\nwait 1\nclick 1 Stage Tab\nclick Watch Button\nwait 2\n", "REPLAY"},
    };
}

// One window and one probe serve all the screens, and faults gather until the end, so a single run
// lists every unreadable label. A scenario that fails to run stops the test at once.
TEST(Readability, EveryLabelOfEveryScreenIsLargeEnoughAndStandsOutFromWhatIsBehindIt) {
    auto platform = MakePlatform(kW, kH);
    ASSERT_TRUE(platform);
    platform->sdlRenderer().SetKeepFrames(true);
    ReadingProbe probe(platform->sdlRenderer());
    for (const Screen& s : Screens()) {
        SCOPED_TRACE(s.name);
        ScenarioOptions options;
        options.renderer = &probe;
        options.drawOnlyScreenshots = true;
        std::ostringstream out, err;
        std::string id = s.name;
        // Makes the name a single word for the screenshot command, "one stage" becoming
        // "one-stage". The probe files its labels under this same string, so the lookup below must
        // use it too.
        std::replace(id.begin(), id.end(), ' ', '-');
        ASSERT_EQ(RunScenario(s.scenario + "screenshot " + id + "\n", options, out, err), 0) << err.str();
        bool meant = false;
        // Part of a label is enough. Only labels that were really measured are listed, so a
        // scenario that ends on another screen, or on one with nothing to read, cannot pass
        // unnoticed.
        for (const std::string& text : probe.labelsRead[id]) meant = meant || text.find(s.mustRead) != std::string::npos;
        EXPECT_TRUE(meant) << "no label \"" << s.mustRead << "\" read: not the screen meant";
    }
    std::string all;
    for (const std::string& f : probe.faults) all += f + "\n";
    EXPECT_TRUE(probe.faults.empty()) << probe.faults.size() << " labels hard to read:\n" << all;
}

}  // namespace
}  // namespace tf::test
