// Main::routineForLayAllBlocks: the intro panel and the board dropping in row by row.
// Classic creates the blocks 4.6 s after the start, Move and Timed 3.9 s, OneStage 1 s;
// rows fall one per frame, lowest first, each for 0.7 s, with one landing sound per row.
#include "game/main.h"
#include "platform/service_locator.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

Routine Main::routineForLayAllBlocks() {
    // 1.
    _onProcessing = true;
    ++boardGeneration;
    co_await WaitForSeconds{1.0f};

    // 2-3. The intro panel, with its lines sliding in from beyond the right edge.
    if (gameMode != GameMode::OneStage) {
        GameObject* line1 = stageInfoGo->Find("Line1");
        GameObject* line2 = stageInfoGo->Find("Line2");
        GameObject* line3 = stageInfoGo->Find("Line3");
        auto text = [](GameObject* go) { return go->GetComponent<TextLabel>(); };
        if (gameMode == GameMode::Classic) {
            text(line1)->SetText("Stage : " + std::to_string(currentStage));
            text(line2)->SetText("Target Score is");
            text(line3)->SetText(std::to_string(targetScore));
        } else if (gameMode == GameMode::Move) {
            text(line1)->SetText("Get Ready");
            text(line2)->SetText(std::to_string(remainMoves) + " Moves Left");
            text(line3)->SetText("");
        } else {
            text(line1)->SetText("Get Ready");
            text(line2)->SetText(std::to_string(remainTime) + " Seconds Left");
            text(line3)->SetText("");
        }
        for (GameObject* line : {line1, line2, line3}) {
            Vec3 p = line->localPosition();
            line->SetLocalPosition({800, p.y, p.z});
        }
        stageInfoGo->SetActive(true);
        Audio().Play("pass_2", 1, 1);
        DOLocalMoveX(line1, 0, 0.5f);
        co_await WaitForSeconds{0.7f};
        DOLocalMoveX(line2, 0, 0.5f);
        if (gameMode == GameMode::Classic) {
            co_await WaitForSeconds{0.7f};
            DOLocalMoveX(line3, 0, 0.5f);
        }
        co_await WaitForSeconds{1.5f};
        stageInfoGo->SetActive(false);
        co_await WaitForSeconds{0.7f};
    }

    // 4. Create the board the model lays, 900 units above its place; columns start ragged.
    const float moveDistance = 900;
    const float moveSpeed = 1285.7144f;
    const LaidBoard laid = Drawing([&] { return session_.LayBoard(); }).value_or(LaidBoard{session_.board(), {}});
    for (int c = 0; c < WIDTH; ++c) {
        const float r = static_cast<std::size_t>(c) < laid.columnOffsets.size() ? laid.columnOffsets[static_cast<std::size_t>(c)] : 0.0f;
        for (int w = 0; w < HEIGHT; ++w) {
            GameObject* tpl = BlockTemplate(laid.board.at(c, w));
            Vec3 at{BLOCK_SIZE * static_cast<float>(c) - BLOCK_SIZE * static_cast<float>(WIDTH / 2),
                    r + (moveDistance + (BLOCK_SIZE * static_cast<float>(w) - BLOCK_SIZE * static_cast<float>(HEIGHT / 2))),
                    _block_z_value};
            GameObject* go = Instantiate(tpl, at);
            _blocks[static_cast<std::size_t>(c)][static_cast<std::size_t>(w)] = Ref<Block>(go->GetComponent<Block>());
        }
    }
    trace::Emit("board", "laid " + std::to_string(WIDTH * HEIGHT) + " blocks");
    co_await WaitForEndOfFrame{};

    // 5. Drop the rows, lowest first, one per frame.
    for (int j = 0; j < HEIGHT; ++j) {
        for (int c = 0; c < WIDTH; ++c) {
            Block* block = BlockAt(c, j);
            if (!block) continue;
            DOMoveY(block->gameObject(), BLOCK_SIZE * static_cast<float>(j) - BLOCK_SIZE * static_cast<float>(HEIGHT / 2),
                    moveDistance / moveSpeed)
                .SetEase(Ease::OutQuad);
            if (c == 0) Invoke("blockDropEnded", moveDistance / moveSpeed - 0.4f);
        }
        co_await WaitForEndOfFrame{};
    }

    // 6. Hand the board over to play.
    switch (gameMode) {
        case GameMode::Classic:
            co_await WaitForSeconds{1.0f};
            checkStageCleared();
            _onProcessing = false;
            break;
        case GameMode::Timed:
            co_await WaitForSeconds{1.0f};
            SetTimedClock(true);
            _onProcessing = false;
            break;
        case GameMode::Move:
        case GameMode::OneStage: _onProcessing = false; break;
    }
}

}  // namespace tf
