// Main: the grid, group finding, selection and the board-end test.
#include <algorithm>

#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/services_access.h"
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

std::vector<Index> Main::GetAdjacentBlocks(int x, int y) const {
    std::array<std::array<bool, HEIGHT>, WIDTH> visited{};
    std::vector<Index> result;
    const Block* start = BlockAt(x, y);
    if (!start) return result;  // never asked for an empty cell; nothing to find there
    std::vector<Index> queue{Index(x, y)};
    std::size_t head = 0;
    visited[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = true;
    while (head < queue.size()) {
        Index c = queue[head++];
        result.push_back(c);
        for (const Index& n : GetNeighbours(c)) {
            if (n.row < 0 || n.col < 0 || n.row >= WIDTH || n.col >= HEIGHT) continue;
            auto& seen = visited[static_cast<std::size_t>(n.row)][static_cast<std::size_t>(n.col)];
            if (seen) continue;
            const Block* b = BlockAt(n.row, n.col);
            if (!b || b->colorType != start->colorType) continue;
            queue.push_back(n);
            seen = true;
        }
    }
    return result;
}

bool Main::CheckStageFinished() const {
    std::array<std::array<bool, HEIGHT>, WIDTH> visited{};
    int groups = 0, blocks = 0;
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 0; y < HEIGHT; ++y) {
            if (visited[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] || !BlockAt(x, y)) continue;
            ++groups;
            for (const Index& i : GetAdjacentBlocks(x, y))
                visited[static_cast<std::size_t>(i.row)][static_cast<std::size_t>(i.col)] = true;
        }
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 0; y < HEIGHT; ++y)
            if (BlockAt(x, y)) ++blocks;
    return groups == blocks;
}

}  // namespace tf
