// The free play screen: its layout, and the controller that turns taps and keys
// into moves of its FreePlay game and shows the board after each.
#include "scenes/free_play_screen.h"

#include <algorithm>
#include <cmath>

#include "game/daily.h"
#include "platform/core/trace.h"
#include "platform/input/dispatch.h"
#include "rules/scoring.h"
#include "scenes/scene_kit.h"
#include "scenes/sdk_screens.h"

namespace tf::scenes {
namespace {

// Puts one FreePlay game on screen and feeds it the player's input. Buttons, keys and board taps
// each end in a change to the game, which is then traced and redrawn by Show, so the labels, faces
// and cells are a picture of the game's state and hold none of their own. Boards are laid through
// Open or StartBoard, and both finish in Laid, which returns the random draws to the engine before
// drawing. BuildFreePlayScreen must have filled in the labels, faces and buttons before the first
// Show, and Open must have run before a new board can be asked for.
const Color kCaption = Rgba(214, 220, 255);
const Color kGold = Rgba(255, 214, 92);
const Look kInner{"Popup", 7}, kButton{"Popup", 8};
constexpr float kLargestCell = 46;  // a 10 x 10 board as big as the game's own
constexpr int kOffered = static_cast<int>(sizeof kFreePlaySizes / sizeof kFreePlaySizes[0]);

std::string SizeName(const FreePlaySetup& s) { return std::to_string(s.width) + " \u00d7 " + std::to_string(s.height); }

void Fade(Graphic* g, bool chosen) {
    if (g) g->SetAlpha(chosen ? 1.0f : 0.4f);
}

}  // namespace

void FreePlayScreen::Open() {
    // Later openings stop here, which is how the board, score and undo steps survive closing the
    // popup.
    if (started_) return;
    started_ = true;
    // The first board draws from the game's own generator, so a seed replays it.
    game_ = FreePlay({kFreePlaySizes[0], gameObject()->engine()->random().gameDraws()});
    Laid();
}

void FreePlayScreen::StartBoard(const FreePlaySetup& setup) {
    // Until Open has given the game its draws from the engine there is nothing to lay a board
    // from, so the request is dropped.
    if (!started_) return;
    game_.NewBoard(setup);
    Laid();
}

void FreePlayScreen::Laid() {
    // Hand the generator back, so the next board (here or in a game) draws on from it.
    gameObject()->engine()->random().SetGameDraws(game_.drawsAfterLaying());
    const FreePlaySetup& s = game_.setup();
    trace::Emit("free-play", "new " + std::to_string(s.width) + " " + std::to_string(s.height) + " " + std::to_string(s.colours));
    Show();
}

void FreePlayScreen::NewBoard() { StartBoard(game_.setup()); }

// An index outside the offered sizes is clamped to the nearest one. The colour count comes from
// the current game, so changing size keeps it. The flag is cleared before StartBoard because Show
// reads it to light the right face; custom_ itself is left alone for a later return to Custom.
void FreePlayScreen::ChooseSize(int offered) {
    customChosen_ = false;
    FreePlaySetup s = kFreePlaySizes[std::clamp(offered, 0, kOffered - 1)];
    s.colours = game_.setup().colours;
    StartBoard(s);
}

// Steps the remembered custom size and lays a board of it at once: from 25 x 20, a width step of 1
// asks for 26 x 20. Steps of 0, 0 come from the Custom button and bring back the remembered size.
// The clamped result is what is stored, so the next step starts from a size that was really used.
// The colours stored in custom_ are replaced here by the current game's.
void FreePlayScreen::ChangeCustom(int dWidth, int dHeight) {
    custom_ = FreePlaySetup{custom_.width + dWidth, custom_.height + dHeight, game_.setup().colours}.Clamped();
    customChosen_ = true;
    StartBoard(custom_);
}

// Keeps the current size and leaves customChosen_ as it is, so the same size face stays lit.
void FreePlayScreen::ChooseColours(int colours) {
    FreePlaySetup s = game_.setup();
    s.colours = colours;
    StartBoard(s);
}

void FreePlayScreen::TraceMoves(const char* what) const {
    trace::Emit("free-play", std::string(what) + " " + std::to_string(game_.moves().size()) + " " + std::to_string(game_.score()));
}

void FreePlayScreen::Undo() {
    // With nothing to undo, neither a trace line nor a redraw follows. Otherwise the trace comes
    // after the step, so it gives the move count and score that result from it.
    if (!game_.Undo()) return;
    TraceMoves("undo");
    Show();
}

void FreePlayScreen::Redo() {
    if (!game_.Redo()) return;
    TraceMoves("redo");
    Show();
}

void FreePlayScreen::TapCell(int x, int y) {
    const double time = gameObject()->engine()->clock().time;
    // The game decides what the tap means and has already applied it when the switch runs, so the
    // score traced for a pop is the new total.
    const FreePlayTap tap = game_.Tap({time, x, y, false});
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    switch (tap.kind) {
        case FreePlayTap::Kind::Refused:
            // A refused tap leaves no trace and skips the redraw below.
            return;
        case FreePlayTap::Kind::Selected:
            trace::Emit("free-play", "select " + at + " " + std::to_string(tap.selected.size()));
            break;
        case FreePlayTap::Kind::CannotPop:
            trace::Emit("free-play", "cannot-pop " + at);
            break;
        case FreePlayTap::Kind::Popped:
            trace::Emit("free-play", "pop " + at + " " + std::to_string(tap.pop.size()) + " " + std::to_string(tap.points) +
                                         " " + std::to_string(game_.score()) +
                                         (tap.ended ? " bonus " + std::to_string(tap.bonus) : std::string()));
            break;
    }
    Show();
}

// Redraws everything from the game. Cells are rebuilt only when the board's dimensions differ from
// those last shown, which includes the first call, when both are 0.
void FreePlayScreen::Show() {
    Engine& e = *gameObject()->engine();
    const Board& board = game_.board();
    // A new size lays out the cells afresh; otherwise only their pictures change.
    if (board.width() != shownWidth_ || board.height() != shownHeight_) {
        for (Image* c : cells_) e.Destroy(c->gameObject());
        // The pointers must go along with their destroyed objects, since the loops below index
        // this list.
        cells_.clear();
        shownWidth_ = board.width();
        shownHeight_ = board.height();
        // The tightest of three limits wins, and cells stay square. For 25 x 20 in an area of 580
        // x 440 they are 46, 23.2 and 22, so the cell is 22 and the board covers 550 x 440.
        cell_ = std::min({kLargestCell, boardArea.x / static_cast<float>(shownWidth_), boardArea.y / static_cast<float>(shownHeight_)});
        const float left = -cell_ * static_cast<float>(shownWidth_) / 2, bottom = -cell_ * static_cast<float>(shownHeight_) / 2;
        for (int x = 0; x < shownWidth_; ++x)
            for (int y = 0; y < shownHeight_; ++y) {
                // The block sprite's pivot is its lower-left corner.
                Image* c = MakeImage(e, boardRoot, "Cell", art::Block(0, false),
                                     {left + cell_ * static_cast<float>(x), bottom + cell_ * static_cast<float>(y), 0}, kInner);
                c->gameObject()->SetLocalScale({cell_ / 64, cell_ / 64, 1});
                // Cells are stored column by column, and the lookup x * height + y below relies on
                // it: with 20 rows, cell (3, 4) is number 64.
                cells_.push_back(c);
            }
        // The press surface shrinks or grows with the board, so the margin around a small board
        // does not count as the board.
        if (auto* surface = boardSurface ? boardSurface->GetComponent<PressSurface>() : nullptr)
            surface->size = {cell_ * static_cast<float>(shownWidth_), cell_ * static_cast<float>(shownHeight_)};
    }
    for (int x = 0; x < shownWidth_; ++x)
        for (int y = 0; y < shownHeight_; ++y) {
            Image* c = cells_[static_cast<std::size_t>(x * shownHeight_ + y)];
            const int colour = board.at(x, y);
            // An emptied cell is hidden, not destroyed, because an undo may fill it again.
            c->gameObject()->SetActive(colour != Board::kEmpty);
            if (colour != Board::kEmpty) c->SetSprite(art::Block(colour, game_.selected(x, y)));
        }
    scoreLabel->SetText("Score " + GroupedNumber(game_.score()));
    movesLabel->SetText(std::to_string(game_.moves().size()) + (game_.moves().size() == 1 ? " move" : " moves"));
    int picked = 0;
    for (const Index& c : board.Cells()) picked += game_.selected(c.row, c.col) ? 1 : 0;
    // The ended state is tested first, so the bonus message takes precedence over any selection
    // count.
    if (game_.ended())
        statusLabel->SetText(board.blocks() == 0 ? "Board cleared! Bonus " + GroupedNumber(game_.bonus())
                                                 : "No group left \u00b7 bonus " + GroupedNumber(game_.bonus()));
    else if (picked == 1)
        statusLabel->SetText("1 block \u00b7 cannot pop");
    else if (picked > 1)
        statusLabel->SetText(std::to_string(picked) + " blocks \u00b7 +" + GroupedNumber(GroupPoints(picked)));
    else
        statusLabel->SetText("Tap a group to pick it, again to pop it");
    const FreePlaySetup& s = game_.setup();
    // These show the remembered custom size, which may differ from the board in play when an
    // offered size is chosen.
    widthLabel->SetText(std::to_string(custom_.width));
    heightLabel->SetText(std::to_string(custom_.height));
    int chosenSize = kOffered;  // Custom
    // The loop is skipped for a custom board, so Custom stays lit even when its steps arrive at an
    // offered size.
    for (int i = 0; i < kOffered && !customChosen_; ++i)
        if (kFreePlaySizes[i].width == s.width && kFreePlaySizes[i].height == s.height) chosenSize = i;
    for (std::size_t i = 0; i < sizeFaces.size(); ++i) Fade(sizeFaces[i], static_cast<int>(i) == chosenSize);
    for (std::size_t i = 0; i < colourFaces.size(); ++i)
        Fade(colourFaces[i], static_cast<int>(i) + kFreePlayMinColours == s.colours);
    undoButton->interactable = game_.CanUndo();
    redoButton->interactable = game_.CanRedo();
    Fade(undoButton->gameObject()->GetComponent<Image>(), game_.CanUndo());
    Fade(redoButton->gameObject()->GetComponent<Image>(), game_.CanRedo());
}

void FreePlayScreen::Update() {
    Engine& e = *gameObject()->engine();
    const FrameInput& in = e.input();
    // The chain lets at most one shortcut act per frame. Plain U and R require Ctrl to be up, so
    // Ctrl+U and Ctrl+R do nothing here.
    if (in.GetKeyDown('z') && in.ctrl()) {
        if (in.shift()) Redo(); else Undo();
    } else if (in.GetKeyDown('u') && !in.ctrl()) {
        Undo();
    } else if (in.GetKeyDown('r') && !in.ctrl()) {
        Redo();
    } else if ((in.GetKeyDown(KeyCode::N) && in.ctrl()) || in.GetKeyDown(KeyCode::F2)) {
        NewBoard();
    }
    Vec2 released{};
    bool tapped = false;
    if (in.mouseUp) {
        released = in.mousePosition;
        tapped = true;
    }
    // One tap per frame is kept: the last touch that ended replaces earlier ones and the mouse
    // position.
    for (const Touch& t : in.touches)
        if (t.phase == TouchPhase::Ended) {
            released = t.position;
            tapped = true;
        }
    // The board takes a tap only where its surface is on top: a popup or an advert
    // over it takes the tap instead.
    if (!tapped || !boardSurface || e.PressTarget(released) != boardSurface || cell_ <= 0) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 world = cam->ScreenToWorldPoint({released.x, released.y, 0});
    const Vec3 centre = boardRoot->position();
    // The same origin as in Show, relative to the board's centre. On a 25 x 20 board with cells of
    // 22 it is (-275, -220), so a point at (-200, 10) gives 75 / 22 and 230 / 22, which is cell
    // (3, 10). Rounding down matters just outside the left or lower edge: a bare cast would turn
    // -0.3 into cell 0.
    const float left = -cell_ * static_cast<float>(shownWidth_) / 2, bottom = -cell_ * static_cast<float>(shownHeight_) / 2;
    TapCell(static_cast<int>(std::floor((world.x - centre.x - left) / cell_)),
            static_cast<int>(std::floor((world.y - centre.y - bottom) / cell_)));
}

// The reverse of the tap conversion in Update. The added half aims at the cell's middle: for
// column 3 of 25 with cells of 22, 22 * (3.5 - 12.5) is -198 from the centre. On false, `screen`
// is left untouched; that includes the time before the first board, when cell_ is 0. The
// coordinates are not checked against the board.
bool FreePlayScreen::CellOnScreen(int x, int y, Vec2& screen) const {
    Camera* cam = Camera::main();
    if (!cam || !gameObject()->activeInHierarchy() || cell_ <= 0) return false;
    const Vec3 centre = boardRoot->position();
    const Vec3 at = cam->WorldToScreenPoint({centre.x + cell_ * (static_cast<float>(x) + 0.5f - static_cast<float>(shownWidth_) / 2),
                                             centre.y + cell_ * (static_cast<float>(y) + 0.5f - static_cast<float>(shownHeight_) / 2), 0});
    screen = {at.x, at.y};
    return true;
}

std::string FreePlayScreen::StateLine() const {
    const FreePlaySetup& s = game_.setup();
    return "size=" + std::to_string(s.width) + "x" + std::to_string(s.height) + " colours=" + std::to_string(s.colours) +
           " score=" + std::to_string(game_.score()) + " moves=" + std::to_string(game_.moves().size()) +
           " undone=" + std::to_string(game_.undone().size()) + " ended=" + (game_.ended() ? "yes" : "no") +
           " board=" + BoardText(game_.board());
}

// Creates the panel and its controls once and wires them to the controller. No cells are made
// here; they appear when the returned action first calls Open.
std::function<void()> BuildFreePlayScreen(Engine& e) {
    const Vec2 size{620, 1120};
    GameObject* root = ScreenPanel(e, "Free Play Screen", "FREE PLAY", art::Icon::Classic, size);
    auto* screen = root->AddComponent<FreePlayScreen>();
    screen->scoreLabel = MakeText(e, root, "Free Score", "", {-280, 428, 0}, 32, kGold, kInner, TextAlign::Left);
    screen->movesLabel = MakeText(e, root, "Free Moves", "", {280, 428, 0}, 26, kCaption, kInner, TextAlign::Right);
    screen->boardArea = {580, 440};
    screen->boardRoot = MakeObject(e, root, "Free Board", {0, 182, 0});
    screen->boardSurface = MakeObject(e, screen->boardRoot, "Free Board Surface", {0, 0, 0});
    // Its size is set by Show once the first board's dimensions are known.
    auto* surface = screen->boardSurface->AddComponent<PressSurface>();
    surface->sortingLayer = "Popup";
    surface->sortingOrder = 6;
    screen->statusLabel = MakeText(e, root, "Free Status", "", {0, -70, 0}, 24, kCaption, kInner);

    // Sizes: the three that peers offer, then the custom one below.
    for (int i = 0; i <= kOffered; ++i) {
        const std::string caption = i < kOffered ? SizeName(kFreePlaySizes[i]) : std::string("Custom");
        // Centres 146 apart with faces 136 wide leave gaps of 10: -219, -73, 73 and 219 for four
        // buttons.
        Button* b = MakeButton(e, root, "Size " + caption, {-219 + static_cast<float>(i) * 146, -140, 0}, {136, 60},
                               Rgba(70, 160, 250), {}, kButton, nullptr, caption, 26);
        if (i < kOffered)
            b->onClick = [screen, i] { screen->ChooseSize(i); };
        else
            b->onClick = [screen] { screen->ChangeCustom(0, 0); };
        // The order of this list matters: Show compares its indices with the offered sizes and
        // takes index kOffered as Custom.
        screen->sizeFaces.push_back(b->gameObject()->GetComponent<Image>());
    }
    struct Stepper { const char* name; float x; int dw, dh; TextLabel** value; };
    // Each entry points at the controller's label field, so the shared loop can store the value
    // label it makes in the right one.
    const Stepper steppers[] = {{"Width", -150, 1, 0, &screen->widthLabel}, {"Height", 150, 0, 1, &screen->heightLabel}};
    for (const Stepper& st : steppers) {
        MakeText(e, root, std::string(st.name) + " Caption", st.name, {st.x - 140, -216, 0}, 26, kCaption, kInner, TextAlign::Left);
        // Copies for the button actions, which run long after the local array is gone.
        const int dw = st.dw, dh = st.dh;
        MakeButton(e, root, std::string(st.name) + " Less", {st.x - 4, -216, 0}, {56, 56}, Rgba(255, 255, 255, 40),
                   [screen, dw, dh] { screen->ChangeCustom(-dw, -dh); }, kButton, nullptr, "-", 34);
        *st.value = MakeText(e, root, std::string(st.name) + " Value", "", {st.x + 52, -216, 0}, 30, Color::White(), kInner);
        MakeButton(e, root, std::string(st.name) + " More", {st.x + 108, -216, 0}, {56, 56}, Rgba(255, 255, 255, 40),
                   [screen, dw, dh] { screen->ChangeCustom(dw, dh); }, kButton, nullptr, "+", 34);
    }
    MakeText(e, root, "Colours Caption", "Colours", {-290, -290, 0}, 26, kCaption, kInner, TextAlign::Left);
    for (int n = kFreePlayMinColours; n <= kFreePlayMaxColours; ++n) {
        Button* b = MakeButton(e, root, "Colours " + std::to_string(n), {-56 + static_cast<float>(n - 2) * 96, -290, 0},
                               {80, 60}, Rgba(200, 90, 240), [screen, n] { screen->ChooseColours(n); }, kButton, nullptr,
                               std::to_string(n), 30);
        // Pushed in ascending order, because Show reads index 0 as kFreePlayMinColours.
        screen->colourFaces.push_back(b->gameObject()->GetComponent<Image>());
    }
    art::Icon restart = art::Icon::Restart;
    screen->undoButton = MakeButton(e, root, "Undo Button", {-196, -378, 0}, {176, 70}, Rgba(80, 200, 120),
                                    [screen] { screen->Undo(); }, kButton, nullptr, "Undo", 30);
    screen->redoButton = MakeButton(e, root, "Redo Button", {0, -378, 0}, {176, 70}, Rgba(80, 200, 120),
                                    [screen] { screen->Redo(); }, kButton, nullptr, "Redo", 30);
    MakeButton(e, root, "New Board Button", {196, -378, 0}, {176, 70}, Rgba(255, 92, 140), [screen] { screen->NewBoard(); },
               kButton, &restart, "New", 30);
    // The returned action may outlive the screen, so it holds a Ref and does nothing once that
    // yields null.
    Ref<FreePlayScreen> self(screen);
    return [self] {
        FreePlayScreen* s = self.get();
        if (!s) return;
        ShowAsPopup(s->gameObject());
        s->Open();
    };
}

}  // namespace tf::scenes
