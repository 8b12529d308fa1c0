// Hint: asking, the hand-over of the result, and the outline on the board.
#include "game/hint.h"

#include <string>

#include "assets/art/sprites.h"
#include "game/main.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

namespace {
constexpr float kOutlineZ = 70;  // just in front of the blocks (80)

std::string CellText(const SolverMove& m) { return std::to_string(m.cell.row) + " " + std::to_string(m.cell.col); }
}  // namespace

void Hint::Start() {
    worker_ = std::make_unique<HintWorker>(*gameObject()->engine());
    // A watched game takes no hint: it plays only the kept game's taps.
    if (button) button->SetActive(Offered(Main::gameMode) && !(main && main->watching));
}

void Hint::OnDestroy() {
    worker_.reset();  // nothing more is posted
    alive_.reset();   // and what was posted already finds no one
    outline_.clear();
}

bool Hint::BoardTakesTaps() const {
    if (!main || main->watching || !Offered(Main::gameMode)) return false;
    // Asked for the board as it is: only while a tap would reach it.
    if (!main->BoardTakesTapAtCell(Main::WIDTH / 2, Main::HEIGHT / 2)) return false;
    return main->userInputEnabled && !main->_finished && !main->_gameOver && !main->_onProcessing;
}

void Hint::Ask() {
    if (pending_ || !worker_ || !BoardTakesTaps()) return;
    pending_ = true;
    trace::Emit("hint", "asked");
    std::weak_ptr<int> alive = alive_;
    worker_->Start(main->BoardModel(), main->boardGeneration, [this, alive](std::uint64_t generation, const SolverMove& move) {
        if (alive.expired()) return;  // the scene is gone
        Deliver(generation, move);
    });
}

void Hint::Deliver(std::uint64_t generation, const SolverMove& move) {
    pending_ = false;
    if (generation != main->boardGeneration) {
        trace::Emit("hint", "dropped stale");
        return;
    }
    if (move.size < 2) {
        trace::Emit("hint", "none");
        return;
    }
    Board board = main->BoardModel();
    std::vector<Index> cells = board.Group(move.cell.row, move.cell.col);
    trace::Emit("hint", "shown " + CellText(move) + " size=" + std::to_string(cells.size()));
    main->MarkAssisted();
    Show(cells);
    shownGeneration_ = generation;
}

void Hint::Show(const std::vector<Index>& cells) {
    Hide();
    Engine& engine = *gameObject()->engine();
    const Sprite ring = LightRing(), band = DarkBand();
    for (const Index& c : cells) {
        GameObject* go = engine.CreateObject("Hint Outline");
        go->SetPosition(Main::CellPosition(c.row, c.col, kOutlineZ) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(ring);
        r->sortingOrder = 5;
        GameObject* under = engine.CreateObject("Band", go);
        auto* b = under->AddComponent<SpriteRenderer>();
        b->SetSprite(band);
        b->sortingOrder = 4;
        outline_.emplace_back(go);
    }
    shownCells_ = cells;
}

// Soft and quiet, not the selection's look: a thin light ring with a faint wash,
// inside a thin dark band, so that one of the two stands out on every colour.
Sprite Hint::LightRing() {
    return art::RoundedRect(58, 58, 14, Color::FromBytes(255, 255, 255, 30), Color::FromBytes(255, 250, 220, 255), 3);
}
Sprite Hint::DarkBand() { return art::RoundedRect(62, 62, 16, Color{0, 0, 0, 0}, Color::FromBytes(28, 12, 56, 235), 2.5f); }

void Hint::Hide() {
    for (auto& go : outline_)
        if (go) Destroy(go.get());
    outline_.clear();
    shownCells_.clear();
}

void Hint::Update() {
    if (!main) return;
    if (!shownCells_.empty() && main->boardGeneration != shownGeneration_) Hide();
    const FrameInput& input = gameObject()->engine()->input();
    if (input.GetKeyDown(KeyCode::H) && input.modifiers == 0) Ask();  // not Ctrl+H and the like
}

}  // namespace tf
