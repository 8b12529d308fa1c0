// Main: popping a selected group, scoring, falling, closing columns, refilling.
#include <algorithm>

#include "game/main.h"
#include "platform/services_access.h"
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
    for (int c = 0; c < WIDTH; ++c)
        for (int r = 0; r < HEIGHT; ++r) {
            if (BlockAt(c, r)) continue;
            GameObject* go = Instantiate(GetRandomBlock(), CellPosition(c, r, _block_z_value));
            auto* block = go->GetComponent<Block>();
            _blocks[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = Ref<Block>(block);
            if (auto* sprite = go->GetComponent<SpriteRenderer>()) {
                sprite->SetAlpha(0);
                DOFade(sprite, 1, 0.3f);
            }
        }
}

Routine Main::PopThisBlock(int x, int y) {
    // 1. Start, within the tap.
    std::vector<Index> blockList = GetAdjacentBlocks(x, y);
    std::sort(blockList.begin(), blockList.end(), [](const Index& a, const Index& b) {
        return a.col != b.col ? a.col > b.col : a.row < b.row;
    });
    const int getBlockCount = static_cast<int>(blockList.size());
    Block* tapped = BlockAt(x, y);
    if (!tapped || getBlockCount < 2) {  // a group of one cannot be popped
        if (tapped && onCannotPop) onCannotPop(x, y);
        co_return;
    }
    const Vec3 touchBlockPos = tapped->gameObject()->position();
    ++popsRunning_;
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

    // 4. Falling: every column ends packed from row 0 upward in its old order.
    bool anyFell = false;
    for (int c = 0; c < WIDTH; ++c) {
        auto& column = _blocks[static_cast<std::size_t>(c)];
        for (int r = 0; r < HEIGHT; ++r) {
            if (column[static_cast<std::size_t>(r)]) continue;
            int k = r + 1;
            while (k < HEIGHT && !column[static_cast<std::size_t>(k)]) ++k;
            if (k >= HEIGHT) break;
            column[static_cast<std::size_t>(r)] = column[static_cast<std::size_t>(k)];
            column[static_cast<std::size_t>(k)] = nullptr;
            DOMove(column[static_cast<std::size_t>(r)]->gameObject(), CellPosition(c, r, _block_z_value),
                   block_move_time)
                .SetEase(Ease::InOutCubic);
            if (!IsInvoking("blockDropEnded")) Invoke("blockDropEnded", block_move_time - 0.2f);
            anyFell = true;
        }
    }
    if (anyFell) co_await WaitForSeconds{block_move_time};

    // 5. Closing empty columns: non-empty columns end packed from column 0.
    bool anyMoved = false;
    for (int c = 0; c < WIDTH; ++c) {
        if (BlockAt(c, 0)) continue;
        int k = c + 1;
        while (k < WIDTH && !BlockAt(k, 0)) ++k;
        if (k >= WIDTH) break;
        for (int r = 0; r < HEIGHT; ++r) {
            auto& from = _blocks[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)];
            auto& to = _blocks[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            to = from;
            from = nullptr;
            if (Block* moved = to.get())
                DOMoveX(moved->gameObject(), CellPosition(c, r, 0).x, block_rearrange_time).SetEase(Ease::OutExpo);
        }
        anyMoved = true;
    }

    // 6. Taps are welcome again while the columns slide.
    userInputEnabled = true;
    --popsRunning_;
    if (anyMoved) co_await WaitForSeconds{block_rearrange_time};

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
