// Main: the grid, selection, and the board model that finds groups and the board end.
#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/service_locator.h"
#include "platform/engine.h"

namespace tf {

Vec3 Main::CellPosition(int x, int y, float z) {
    return {BLOCK_SIZE * static_cast<float>(x) - BLOCK_SIZE * static_cast<float>(WIDTH / 2),
            BLOCK_SIZE * static_cast<float>(y) - BLOCK_SIZE * static_cast<float>(HEIGHT / 2), z};
}

Block* Main::BlockAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT || _blocks.empty()) return nullptr;
    return _blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].get();
}

Board Main::BoardModel() const {
    Board board(WIDTH, HEIGHT);
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 0; y < HEIGHT; ++y)
            if (const Block* b = BlockAt(x, y)) board.set(x, y, b->colorType);
    return board;
}

GameObject* Main::GetRandomBlock() {
    switch (Random::Range(0, 5)) {
        case 0: return block_blue;
        case 1: return block_green;
        case 2: return block_purple;
        case 3: return block_red;
        default: return block_yellow;
    }
}

std::array<Index, 4> Main::GetNeighbours(Index current) {
    int r = current.row, c = current.col;
    return {Index(r - 1, c), Index(r, c + 1), Index(r + 1, c), Index(r, c - 1)};
}

void Main::OnClick(int x, int y) {
    if (onBoardTap) onBoardTap(x, y);
    LogTap(x, y);
    PopupManager* popups = PopupManager::instance.get();
    if (popups && popups->isPopuped()) return;
    if (!userInputEnabled) return;
    if (x < 0 || y < 0) return;
    if (_finished) return;
    if (x >= WIDTH || y >= HEIGHT) return;
    Block* block = BlockAt(x, y);
    if (!block) return;
    if (block->state() != Block::StateType::STATE_NORMAL) {
        StartCoroutine(PopThisBlock(x, y));
        return;
    }
    Audio().Play("Bubble click", 1, 1);
    CancelAllOtherSelectedBlocks();
    SelectThisBlock(x, y);
}

void Main::CancelAllOtherSelectedBlocks() {
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 0; y < HEIGHT; ++y)
            if (Block* b = BlockAt(x, y)) b->set_state(Block::StateType::STATE_NORMAL);
}

void Main::SelectThisBlock(int x, int y) {
    for (const Index& i : GetAdjacentBlocks(x, y))
        if (Block* b = BlockAt(i.row, i.col)) b->set_state(Block::StateType::STATE_SELECTED);
}

std::vector<Index> Main::GetAdjacentBlocks(int x, int y) const { return BoardModel().Group(x, y); }

bool Main::CheckStageFinished() const { return BoardModel().Finished(); }

}  // namespace tf
