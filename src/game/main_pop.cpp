// Main: showing a pop the session model made — block by block with sounds, bursts
// and flying numbers, then the falls, the closing columns and the mode's step — and
// the refills it draws.
#include <algorithm>

#include "game/main.h"
#include "platform/service_locator.h"
#include "rules/scoring.h"
#include "platform/engine.h"

namespace tf {

std::int32_t Main::ScoreByBlockCount(std::int32_t blockCount) { return GroupPoints(blockCount); }

// Only queues the points; Update counts them into score.
void Main::IncreaseScore(std::int32_t increaseScore) { _increaseScore += increaseScore; }

void Main::blockDropEnded() { Audio().Play("Bubble hit ground", 1, 1); }

void Main::fillEmptyBlocks() {
    ShowRefill(Drawing([&] { return session_.Refill(); }));
}

void Main::ShowRefill(const std::vector<FilledCell>& cells) {
    ++boardGeneration;
    for (const FilledCell& f : cells) {
        const Index cell = f.cell;
        GameObject* go = Instantiate(BlockTemplate(f.colour), CellPosition(cell.row, cell.col, _block_z_value));
        auto* block = go->GetComponent<Block>();
        _blocks[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.col)] = Ref<Block>(block);
        if (auto* sprite = go->GetComponent<SpriteRenderer>()) {
            sprite->SetAlpha(0);
            DOFade(sprite, 1, 0.3f);
        }
    }
}

Routine Main::PopThisBlock(int x, int y, MoveOutcome move) {
    // 1. Start, within the tap: the group as the model popped it, in pop order.
    const std::vector<Index>& blockList = move.pop.popped;
    const int getBlockCount = static_cast<int>(blockList.size());
    Block* tapped = BlockAt(x, y);
    if (!tapped || move.kind != MoveOutcome::Kind::Popped) {  // a group of one cannot be popped
        if (tapped && onCannotPop) onCannotPop(x, y);
        co_return;
    }
    const Vec3 touchBlockPos = tapped->gameObject()->position();
    ++popsRunning_;
    ++boardGeneration;
    userInputEnabled = false;
    const int bubbleColor = move.pop.colour;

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
        StartCoroutine(ShowScoreParticle(BlockPoints(i), fxPos));
        co_await WaitForEndOfFrame{};
    }

    // 3. The group's total, praise, achievement.
    StartCoroutine(ShowScoreFx(move.points, touchBlockPos));
    StartCoroutine(ShowGoodPopEffect(getBlockCount));
    CheckAchievement(getBlockCount, 0);

    // 4. Falling: the model packed every column down; the blocks follow its moves.
    const std::vector<BoardFall>& falls = move.pop.falls;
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

    // 5. Closing empty columns: each column the model slid left moves whole.
    const std::vector<BoardShift>& shifts = move.pop.shifts;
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
            if (!_finished && move.boardEnd) {
                _finished = true;
                boardEnd_ = move.boardEnd;
                StartCoroutine("calculateBonusScore");
            }
            break;
        case GameMode::Timed: fillEmptyBlocks(); break;
        case GameMode::Move: {
            remainMoves = move.movesLeft;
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
            if (move.gameOver) {
                _finished = true;
                StartCoroutine("MoveGameFinished");
            }
            break;
        }
    }
}

}  // namespace tf
