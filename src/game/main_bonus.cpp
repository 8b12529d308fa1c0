// Main: showing the clearing bonus the session model paid when a Classic or
// OneStage board ended: the blocks left go one by one while the bonus shrinks.
#include <algorithm>

#include "game/main.h"
#include "platform/service_locator.h"
#include "rules/scoring.h"
#include "platform/engine.h"

namespace tf {

Routine Main::calculateBonusScore() {
    // 1.
    co_await WaitForSeconds{1.0f};

    // 2. The blocks left, in scan order: column by column, each from row 0 up.
    // Started by the pop that ended the board, or by name on a board that has ended.
    if (!boardEnd_) boardEnd_ = session_.EndFinishedBoard();
    const BoardEnd end = boardEnd_ ? *boardEnd_ : BoardEnd{};
    std::vector<Ref<Block>> remainBlocks;
    for (const Index& cell : end.left) remainBlocks.emplace_back(BlockAt(cell.row, cell.col));
    gameBlocksLeft_ = static_cast<std::int32_t>(remainBlocks.size());
    endBoard_ = end.board;  // before the bonus takes blocks away
    int poppedBlockCount = 0;
    int bonusScore = ClearingBonus(poppedBlockCount);
    GameObject* bonusLabelGo = bonusScoreGo->Find("Bonus Score");
    TextLabel* bonusScoreText = bonusLabelGo->GetComponent<TextLabel>();
    TextLabel* remainText = bonusScoreGo->Find("Remain Block")->GetComponent<TextLabel>();
    bonusScoreText->SetText("Bonus score : " + std::to_string(bonusScore));
    remainText->SetText("Remain block is " + std::to_string(remainBlocks.size()));
    bonusScoreGo->SetActive(true);

    // 3-4. Remove blocks one by one while a bonus is left to lose.
    while (bonusScore >= 1 && !remainBlocks.empty()) {
        Ref<Block> current = remainBlocks.front();
        ++poppedBlockCount;
        Audio().Play("Bubble pop", 1, 1);
        if (Block* b = current.get()) {
            Vec3 p = b->gameObject()->position();
            PopBubbleFx({p.x + 32, p.y + 32, 0}, b->colorType);
        }
        bonusScore = ClearingBonus(poppedBlockCount);
        bonusScoreText->SetText("Bonus score : " + std::to_string(bonusScore));
        DOPunchScale(bonusLabelGo, {0.1f, 0.1f, 0.1f}, 0.2f, 10, 1);
        co_await WaitForSeconds{0.1f};
        remainBlocks.erase(remainBlocks.begin());
        if (Block* b = current.get()) Destroy(b->gameObject());
        co_await WaitForSeconds{0.1f};
    }

    // 5. Sweep the rest without payment, one per frame.
    if (!remainBlocks.empty()) {
        co_await WaitForSeconds{0.5f};
        for (std::size_t i = 0; i < remainBlocks.size(); ++i) {
            Ref<Block> block = remainBlocks[i];
            if (Block* b = block.get()) {
                Vec3 p = b->gameObject()->position();
                PopBubbleFx({p.x + 32, p.y + 32, 0}, b->colorType);
            }
            co_await WaitForEndOfFrame{};
            if (Block* b = block.get()) Destroy(b->gameObject());
        }
        remainBlocks.clear();
    }

    // 6. An emptied board.
    if (poppedBlockCount == 0) {
        GameObject* fx = Instantiate(clearedPsPrefab);
        Destroy(fx, 5);
        _cleared = true;
        Audio().Play("Clear audio", 1, 1);
        OpenAchievement(ACHIEVEMENT_CLEANUP_ID);
    } else {
        _cleared = false;
    }
    co_await WaitForSeconds{1.0f};

    // 7. Pay out.
    if (bonusScore >= 1) {
        Vec3 p = bonusLabelGo->position();
        StartCoroutine(ShowScoreParticle(bonusScore, {p.x + 150, p.y, p.z}));
        co_await WaitForSeconds{1.0f};
        co_await WaitForSeconds{0.5f};
    } else {
        co_await WaitForSeconds{0.5f};
    }

    // 8.
    bonusScoreGo->SetActive(false);
    co_await WaitForSeconds{0.5f};

    // 9. Close the board by mode.
    GameObject* banner = resultImageGo->gameObject();
    const float moveTime = 1.2f;
    switch (gameMode) {
        case GameMode::OneStage:
            CheckAchievement(0, score);
            StartCoroutine("OneStageGameFinished");
            break;
        case GameMode::Classic: {
            // A bonus still being counted in may lift the score over the target:
            // decide the stage only once every pending point has been counted.
            while (_increaseScore > 0) co_await NextFrame{};
            const bool cleared = end.stageCleared;
            if (cleared) CheckAchievement(0, score - stage_start_score);
            const Vec3 orgPos = banner->position();
            resultImageGo->SetSprite(cleared ? clearTextSprite : failedTextSprite);
            DOMove(banner, {0, 200, 0}, moveTime).SetEase(Ease::OutBack);
            Audio().Play(cleared ? "fanfare win" : "casual lose", 1, 1);
            co_await WaitForSeconds{moveTime + 1};
            DOMove(banner, orgPos, moveTime).SetEase(Ease::InBack);
            if (!cleared) {
                co_await WaitForSeconds{moveTime + 0.5f};
                StartCoroutine("ClassicGameFinished");
                break;
            }
            co_await WaitForSeconds{moveTime};
            removeStageClearIcon();
            co_await WaitForSeconds{0.5f};
            showFullBannerFrequently();
            goToNextStage();
            break;
        }
        default: break;
    }
}

}  // namespace tf
