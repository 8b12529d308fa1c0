// The guide's cards: small boards drawn from the game's own blocks, so the pictures
// always match what the player will see.
#include "scenes/guide_popup.h"

#include "frontend/how_to_play.h"
#include "frontend/play_options.h"
#include "scenes/scene_kit.h"

namespace tf::scenes {
namespace {

const Color kCaption = Rgba(200, 210, 255);
const Color kGold = Rgba(255, 214, 92);
// A 6 x 3 board of blocks at `scale` of a board cell, its lower edge at y0; 'a'..'e'
// are selected blocks, '.' an empty cell; top row first.
void MiniBoard(Engine& e, GameObject* card, const char* const rows[3], bool shapes, float scale = 0.62f, float y0 = 10) {
    // At the default scale a cell is 64 * 0.62 = 39.68 units and the left edge lies at -119.04.
    // Blocks are placed by their lower left corner, which is why no half cell is added.
    const float cell = 64 * scale, x0 = -3 * cell;
    // The plate is 10 units larger than the blocks both ways, a margin of 5 on each side.
    MakeImage(e, card, "Mini Board", art::RoundedRect(6 * cell + 10, 3 * cell + 10, 10, Rgba(255, 255, 255, 22), Rgba(255, 255, 255, 50), 2),
              {0, y0 + 1.5f * cell, 0}, {"Popup", 6});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            char ch = rows[r][c];
            if (ch == '.') continue;
            // Letters come after digits in the character set, so one comparison tells them apart.
            // 'a' becomes colour 0 selected and '3' colour 3 unselected; rows must hold only
            // digits, letters and dots.
            bool selected = ch >= 'a';
            int colour = selected ? ch - 'a' : ch - '0';
            // Row 0 is the top one, so it gets the largest y. With scale 0.5 and y0 60 the three
            // rows sit at 124, 92 and 60.
            Image* b = MakeImage(e, card, "Mini Block", art::Block(colour, selected, shapes),
                                 {x0 + c * cell, y0 + (2 - r) * cell, 0}, {"Popup", 7});
            // The block art is made for a 64-unit cell; it needs the same scale as the spacing, or
            // the blocks would overlap or leave gaps.
            b->gameObject()->SetLocalScale({scale, scale, 1});
        }
}

// Each page has its own parent at the panel's centre, so a page can be switched as a whole while
// title, dots and buttons stay.
GameObject* Card(Engine& e, GameObject* pop, const char* name, const char* heading) {
    GameObject* card = MakeObject(e, pop, name, {0, 0, 0});
    MakeText(e, card, "Heading", heading, {0, 190, 0}, 36, Color::White(), {"Popup", 7});
    return card;
}

}  // namespace

void BuildGuide(Engine& e, GameObject* canvas, Vec3 helpButtonAt) {
    // Read once while building: the cards keep this look until the guide is built again.
    const bool shapes = PlayOptions::shapesOnBlocks();
    Image* panel = MakeImage(e, canvas, "Guide Popup",
                             art::RoundedRect(500, 640, 48, Rgba(58, 46, 120, 250), Rgba(255, 255, 255, 90), 4), {0, 20, -20},
                             {"Popup", 5});
    // Keeps a tap on the panel from reaching what lies behind it.
    panel->raycastTarget = true;
    GameObject* pop = panel->gameObject();
    MakeImage(e, pop, "Ribbon", art::RoundedRect(360, 86, 40, Rgba(255, 92, 140), Rgba(255, 255, 255, 110), 3), {0, 320, 0},
              {"Popup", 6});
    MakeText(e, pop, "Title", "HOW TO PLAY", {0, 320, 0}, 42, Color::White(), {"Popup", 7})->outline = Rgba(120, 20, 60, 200);

    // The controller is a top-level object and not a child of the popup, so it stays active while
    // the popup is off and the help button can still call it.
    GameObject* guideGo = MakeObject(e, nullptr, "Guide", {0, 0, 0});
    auto* guide = guideGo->AddComponent<HowToPlay>();
    guide->popup = pop;

    static const char* const select[3] = {"310243", "3aa124", "01a342"};
    // The first card's board with its three selected cells emptied. The blocks above still hang
    // over the gaps: it shows the moment of the pop, before anything falls.
    static const char* const popped[3] = {"310243", "3..124", "01.342"};
    GameObject* c1 = Card(e, pop, "Guide Card 1", "Tap a group to select it");
    MiniBoard(e, c1, select, shapes);
    MakeText(e, c1, "Line", "Same colours, touching side by side", {0, -40, 0}, 26, kCaption, {"Popup", 7});
    MakeText(e, c1, "Line 2", "A lone block cannot pop", {0, -80, 0}, 26, kCaption, {"Popup", 7});

    GameObject* c2 = Card(e, pop, "Guide Card 2", "Tap it again to pop it");
    MiniBoard(e, c2, popped, shapes);
    // Three blocks popped: 5 * 3 * 3 = 45. Order 8 lifts the number over the blocks at 7. Change
    // it together with the number of dots in the board above.
    MakeText(e, c2, "Points", "+45", {-30, 70, 0}, 50, kGold, {"Popup", 8})->outline = Rgba(120, 60, 0, 200);
    // The escapes are the UTF-8 bytes of the multiplication sign and the superscript two. A hex
    // escape swallows every hex digit after it, so the space behind each is needed.
    MakeText(e, c2, "Line", "n blocks score 5 \xC3\x97 n\xC2\xB2 points", {0, -40, 0}, 28, Color::White(), {"Popup", 7});
    // By the same rule: 5 * 4 = 20, 5 * 9 = 45, 5 * 100 = 500.
    MakeText(e, c2, "Line 2", "2 blocks: 20   3: 45   10: 500", {0, -80, 0}, 26, kCaption,
             {"Popup", 7});

    // Two blocks are left, which gives 2000 - 20 * 4 = 1920, the bonus shown on this card.
    static const char* const cleared[3] = {"......", "......", "3....1"};
    GameObject* c3 = Card(e, pop, "Guide Card 3", "Clear the board for a bonus");
    // Smaller and higher than on the other cards, from y 60 to 156, to make room for the rule and
    // four mode lines beneath.
    MiniBoard(e, c3, cleared, shapes, 0.5f, 60);
    MakeText(e, c3, "Points", "+1920", {0, 100, 0}, 46, kGold, {"Popup", 8})->outline = Rgba(120, 60, 0, 200);
    MakeText(e, c3, "Line", "2000 - 20 \xC3\x97 n\xC2\xB2 for n blocks left", {0, 28, 0}, 24, kGold, {"Popup", 7});
    const char* modes[] = {"Classic: reach each stage's target", "Timed: score all you can in 60 s",
                           "Moves: score all you can in 40 pops", "1 Stage: one board, best score"};
    // The lines fall at -14, -50, -86 and -122, which stays above the dots at -176. The 4 has to
    // match the length of modes.
    for (int i = 0; i < 4; ++i)
        MakeText(e, c3, "Mode Line", modes[i], {0, -14.0f - 36.0f * static_cast<float>(i), 0}, 24, Color::White(), {"Popup", 7});

    guide->cards = {c1, c2, c3};
    // One dot for each card, at x = -30, 0 and 30. The row is centred for three dots only, so
    // another card means a new starting x as well as a new entry in cards.
    for (int i = 0; i < HowToPlay::kCards; ++i)
        guide->dots[static_cast<std::size_t>(i)] =
            MakeImage(e, pop, "Guide Dot", art::RoundedRect(16, 16, 8, Color::White()), {-30.0f + 30.0f * static_cast<float>(i), -176, 0},
                      {"Popup", 7});

    Look buttons{"Popup", 8};
    guide->backButton = MakeButton(e, pop, "Guide Back", {-115, -245, 0}, {200, 90}, Rgba(120, 110, 190),
                                   [guide] { guide->OnBack(); }, buttons, nullptr, "Back", 34)
                            ->gameObject();
    Button* next = MakeButton(e, pop, "Guide Next", {115, -245, 0}, {200, 90}, Rgba(80, 200, 120), [guide] { guide->OnNext(); },
                              buttons, nullptr, "Next", 34);
    // The button holds one caption, and the loop leaves the last label found in nextLabel, so that
    // is the one kept.
    for (TextLabel* l : next->gameObject()->GetComponentsInChildren<TextLabel>(true)) guide->nextLabel = l;
    pop->SetActive(false);

    // A child of the canvas and not of the popup, so it can be seen while the guide is closed. Its
    // face is mostly transparent (alpha 40 of 255), so MakeButton doesn't darken it for the white
    // "?".
    MakeButton(e, canvas, "Help Button", helpButtonAt, {64, 64}, Rgba(255, 255, 255, 40), [guide] { guide->Show(); }, {"UI", 4},
               nullptr, "?", 40);
}

}  // namespace tf::scenes
