// Main: the grid, taps on it and selection. A tap the board takes goes to the
// session model, which says whether it selects or pops; the blocks follow.
#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/service_locator.h"
#include "platform/engine.h"

namespace tf {

// Whole cells are offset by WIDTH / 2 and HEIGHT / 2 in integer division, so column WIDTH / 2 sits
// at x 0. HandleTouchEnded undoes this same offset to turn a tap into a cell, so the two must
// change together.
Vec3 Main::CellPosition(int x, int y, float z) {
    return {BLOCK_SIZE * static_cast<float>(x) - BLOCK_SIZE * static_cast<float>(WIDTH / 2),
            BLOCK_SIZE * static_cast<float>(y) - BLOCK_SIZE * static_cast<float>(HEIGHT / 2), z};
}

// Null stands for a cell off the board, a grid not yet built and an empty cell alike.
Block* Main::BlockAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT || _blocks.empty()) return nullptr;
    return _blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].get();
}

// Builds a fresh copy of the colours on each call. Moves made on the copy do not reach _blocks, so
// PopThisBlock has to replay them.
Board Main::BoardModel() const {
    Board board(WIDTH, HEIGHT);
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 0; y < HEIGHT; ++y)
            if (const Block* b = BlockAt(x, y)) board.set(x, y, b->colorType);
    return board;
}

GameObject* Main::GetRandomBlock() { return BlockTemplate(Random::Range(0, 5)); }

GameObject* Main::BlockTemplate(int colour) const {
    switch (colour) {
        case 0: return block_blue;
        case 1: return block_green;
        case 2: return block_purple;
        case 3: return block_red;
        default: return block_yellow;
    }
}

// In an Index, row carries x and col carries y. Edge cells give neighbours off the board, such as
// row -1, so the caller must check the range.
std::array<Index, 4> Main::GetNeighbours(Index current) {
    int r = current.row, c = current.col;
    return {Index(r - 1, c), Index(r, c + 1), Index(r + 1, c), Index(r, c - 1)};
}

void Main::OnClick(int x, int y) {
    PopupManager* popups = PopupManager::instance.get();
    if (popups && popups->isPopuped()) return;
    if (!userInputEnabled) return;
    if (x < 0 || y < 0) return;
    if (_finished) return;
    if (x >= WIDTH || y >= HEIGHT) return;
    Block* block = BlockAt(x, y);
    if (!block) return;
    MoveOutcome move;
    if (session_.boardEnded()) {
        // The board has ended and waits for its bonus: no group is left, so a tap
        // selects a lone block or shakes a selected one, and changes nothing of the game.
        move.kind = block->state() != Block::StateType::STATE_NORMAL ? MoveOutcome::Kind::CannotPop
                                                                       : MoveOutcome::Kind::Selected;
        if (move.kind == MoveOutcome::Kind::Selected) move.selected = GetAdjacentBlocks(x, y);
    } else if (session_.TakesMoves()) {
        // A refill still owed here is one the last pop's sequence has yet to show.
        move = Drawing([&] { return session_.Tap({GameTime(), x, y, session_.refillOwed()}); });
        // A pop tapped before the last pop's refill showed meets the refilled board:
        // the refill comes first.
        if (!move.refilledFirst.empty()) ShowRefill(move.refilledFirst);
    }
    switch (move.kind) {
        case MoveOutcome::Kind::Refused: return;
        case MoveOutcome::Kind::CannotPop:
        case MoveOutcome::Kind::Popped: StartCoroutine(PopThisBlock(x, y, std::move(move))); return;
        case MoveOutcome::Kind::Selected:
            Audio().Play("Bubble click", 1, 1);
            CancelAllOtherSelectedBlocks();
            ShowSelection(move.selected);
            return;
    }
}

void Main::ShowSelection(const std::vector<Index>& cells) {
    for (const Index& i : cells)
        if (Block* b = BlockAt(i.row, i.col)) b->set_state(Block::StateType::STATE_SELECTED);
}

void Main::CancelAllOtherSelectedBlocks() {
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 0; y < HEIGHT; ++y)
            if (Block* b = BlockAt(x, y)) b->set_state(Block::StateType::STATE_NORMAL);
}

void Main::SelectThisBlock(int x, int y) { ShowSelection(GetAdjacentBlocks(x, y)); }

std::vector<Index> Main::GetAdjacentBlocks(int x, int y) const { return BoardModel().Group(x, y); }

bool Main::CheckStageFinished() const { return BoardModel().Finished(); }

}  // namespace tf
