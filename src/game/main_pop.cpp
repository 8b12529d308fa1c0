// Main: popping a selected group, scoring, falling, closing columns, refilling.
#include <algorithm>

#include "game/main.h"
#include "platform/service_locator.h"
#include "platform/engine.h"

namespace tf {

std::int32_t Main::ScoreByBlockCount(std::int32_t blockCount) {
    if (blockCount <= 0) return 0;
    std::int32_t n = blockCount;
    return 15 * n + 10 * ((n - 1) * (n - 2) / 2) - 10;
}

void Main::IncreaseScore(std::int32_t increaseScore) { _increaseScore += increaseScore; }

void Main::blockDropEnded() { Audio().Play("Bubble hit ground", 1, 1); }

void Main::fillEmptyBlocks() {
    ++boardGeneration;
    for (const Index& cell : BoardModel().EmptyCells()) {
        GameObject* go = Instantiate(GetRandomBlock(), CellPosition(cell.row, cell.col, _block_z_value));
        auto* block = go->GetComponent<Block>();
        _blocks[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.col)] = Ref<Block>(block);
        if (auto* sprite = go->GetComponent<SpriteRenderer>()) {
            sprite->SetAlpha(0);
            DOFade(sprite, 1, 0.3f);
        }
    }
}

Routine Main::PopThisBlock(int x, int y) {
    // 1. Start, within the tap.
    std::vector<Index> blockList = GetAdjacentBlocks(x, y);
    Board::SortForPopping(blockList);
    const int getBlockCount = static_cast<int>(blockList.size());
    Block* tapped = BlockAt(x, y);
    if (!tapped || getBlockCount < 2) {  // a group of one cannot be popped
        if (tapped && onCannotPop) onCannotPop(x, y);
        co_return;
    }
    gameBiggestGroup_ = std::max(gameBiggestGroup_, getBlockCount);
    const Vec3 touchBlockPos = tapped->gameObject()->position();
    ++popsRunning_;
    ++boardGeneration;
    userInputEnabled = false;
    const int bubbleColor = BlockAt(blockList[0].row, blockList[0].col)->colorType;

    // 2. Block by block.
    for (int i = 0; i < getBlockCount; ++i) {
        Audio().Play("Bubble pop", 1, 1 + 0.1f * static_cast<float>(i));
        const Index index = blockList[static_cast<std::size_t>(i)];
        Block* block = BlockAt(index.row, index.col);
        if (!block) continue;  // the board was cleared under us (restart or leaving)
        const Vec3 at = block->gameObject()->position();
        const Vec3 fxPos{at.x + 32, at.y + 32, 0};
        PopBubbleFx(fxPos, bubbleColor);
        co_await WaitForEndOfFrame{};
        if (Block* still = BlockAt(index.row, index.col)) Destroy(still->gameObject());
        _blocks[static_cast<std::size_t>(index.row)][static_cast<std::size_t>(index.col)] = nullptr;
        co_await WaitForEndOfFrame{};
        StartCoroutine(ShowScoreParticle(10 * i + 5, fxPos));
        co_await WaitForEndOfFrame{};
    }

    // 3. The group's total, praise, achievement.
    StartCoroutine(ShowScoreFx(ScoreByBlockCount(getBlockCount), touchBlockPos));
    StartCoroutine(ShowGoodPopEffect(getBlockCount));
    CheckAchievement(getBlockCount, 0);

    // 4. Falling: the model packs every column down; the blocks follow its moves.
    const std::vector<BoardFall> falls = BoardModel().Fall();
    for (const BoardFall& f : falls) {
        auto& column = _blocks[static_cast<std::size_t>(f.x)];
        column[static_cast<std::size_t>(f.toY)] = column[static_cast<std::size_t>(f.fromY)];
        column[static_cast<std::size_t>(f.fromY)] = nullptr;
        DOMove(column[static_cast<std::size_t>(f.toY)]->gameObject(), CellPosition(f.x, f.toY, _block_z_value),
               block_move_time)
            .SetEase(Ease::InOutCubic);
        if (!IsInvoking("blockDropEnded")) Invoke("blockDropEnded", block_move_time - 0.2f);
    }
    if (!falls.empty()) co_await WaitForSeconds{block_move_time};

    // 5. Closing empty columns: each column the model slides left moves whole.
    const std::vector<BoardShift> shifts = BoardModel().CloseColumns();
    for (const BoardShift& s : shifts)
        for (int r = 0; r < HEIGHT; ++r) {
            auto& from = _blocks[static_cast<std::size_t>(s.from)][static_cast<std::size_t>(r)];
            auto& to = _blocks[static_cast<std::size_t>(s.to)][static_cast<std::size_t>(r)];
            to = from;
            from = nullptr;
            if (Block* moved = to.get())
                DOMoveX(moved->gameObject(), CellPosition(s.to, r, 0).x, block_rearrange_time).SetEase(Ease::OutExpo);
        }

    // 6. Taps are welcome again while the columns slide.
    userInputEnabled = true;
    --popsRunning_;
    if (!shifts.empty()) co_await WaitForSeconds{block_rearrange_time};

    // 7. The mode's step.
    switch (gameMode) {
        case GameMode::Classic:
        case GameMode::OneStage:
            if (!_finished && CheckStageFinished()) {
                _finished = true;
                StartCoroutine("calculateBonusScore");
            }
            break;
        case GameMode::Timed: fillEmptyBlocks(); break;
        case GameMode::Move: {
            remainMoves -= 1;
            modeNumberText->SetText(std::to_string(remainMoves));
            if (remainMoves <= tickStartRemainMove) {
                GameObject* label = modeNumberText->gameObject();
                // Back to where the label rests, even when the last emphasis is still
                // running (two quick pops would otherwise leave it off its place).
                if (!modeNumberRestKnown_) {
                    modeNumberRest_ = label->position();
                    modeNumberRestKnown_ = true;
                }
                const Vec3 p = modeNumberRest_;
                label->SetPosition({320, 240, p.z});
                Color color = modeNumberText->color();
                color.a = 1;
                modeNumberText->SetColor(color);
                label->SetLocalScale(Vec3::one() * 10);
                DOScale(label, Vec3::one(), 0.5f);
                DOMove(label, p, 0.5f);
            }
            fillEmptyBlocks();
            if (remainMoves == 0) {
                _finished = true;
                StartCoroutine("MoveGameFinished");
            }
            break;
        }
    }
}

}  // namespace tf
