// Main's effects of play: bubble bursts, flying score numbers that carry points
// into the score, the group's total, and praise for big groups.
#include <algorithm>

#include "effects/particle_sort_order.h"
#include "game/main.h"
#include "platform/service_locator.h"
#include "platform/engine.h"

namespace tf {

// Type 3 shares its case with the default, so an index outside 0 to 4 also bursts in that colour,
// whereas BlockTemplate falls back to block_yellow.
Color Main::getColorForBubbleColor(std::int32_t _colorIndex) {
    switch (_colorIndex) {
        case 0: return {40 / 255.0f, 195 / 255.0f, 251 / 255.0f, 1};
        case 1: return {105 / 255.0f, 218 / 255.0f, 76 / 255.0f, 1};
        case 2: return {171 / 255.0f, 39 / 255.0f, 253 / 255.0f, 1};
        case 4: return {251 / 255.0f, 221 / 255.0f, 40 / 255.0f, 1};
        case 3:
        default: return {251 / 255.0f, 39 / 255.0f, 101 / 255.0f, 1};
    }
}

void Main::PopBubbleFx(Vec3 pos, std::int32_t bubbleColor) {
    GameObject* fx = Instantiate(bubbleFxPrefab, bubbleFxPrefab->position());
    // Only x and y come from the caller. The prefab's own z is kept, so the 0 passed by
    // calculateBonusScore has no effect on depth.
    fx->SetPosition({pos.x, pos.y, fx->position().z});
    if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->startColor = getColorForBubbleColor(bubbleColor);
    Destroy(fx, block_fx_time);
}

void Main::PopExcellentFx() {
    GameObject* fx = Instantiate(excellentPsPrefab);
    Destroy(fx, 7);
}

// Also drops entries whose object is already gone, so the list does not fill up with dead
// references.
void Main::ForgetEffect(GameObject* go) {
    std::erase_if(liveEffects_, [go](const Ref<GameObject>& r) { return !r || r.get() == go; });
}

// The points join _increaseScore only when the number has shrunk away, 0.1 s before its move would
// end; Update then rolls them into score. Until then a wait on _increaseScore does not see them,
// so a caller must first sit out the flight, as calculateBonusScore does.
Routine Main::ShowScoreParticle(std::int32_t points, Vec3 pos) {
    GameObject* fx = Instantiate(scoreFxPrefab);
    fx->SetParent(gameObject()->engine()->Find("Canvas"));
    fx->GetComponent<TextLabel>()->SetText(std::to_string(points));
    // Listed while in flight so that StopGameLeftovers, which also stops this coroutine, can
    // destroy a number that would otherwise stay on screen.
    liveEffects_.emplace_back(fx);
    pos.x = std::clamp(pos.x, -250.0f, 300.0f);
    fx->SetPosition({pos.x, pos.y, -3});
    Vec3 target = scoreText->gameObject()->position();
    DOMove(fx, {target.x, target.y - 22, -3}, score_move_time).SetEase(Ease::OutQuad);
    // The number shrinks away as it nears the score box, so a big group's numbers
    // do not pile up over the score they are counted into.
    co_await WaitForSeconds{score_move_time - 0.3f};
    DOScale(fx, {0, 0, 0}, 0.2f).SetEase(Ease::OutQuad);
    co_await WaitForSeconds{0.2f};
    _increaseScore += points;
    Destroy(fx, 2);
    ForgetEffect(fx);
}

// Display only: unlike ShowScoreParticle it adds nothing to _increaseScore. The clamp follows the
// 32 unit shift, so x 290 becomes 322 and then 300.
Routine Main::ShowScoreFx(std::int32_t points, Vec3 pos) {
    co_await WaitForEndOfFrame{};
    GameObject* fx = Instantiate(scoreBigFxPrefab);
    fx->SetParent(gameObject()->engine()->Find("Canvas"));
    fx->GetComponent<TextLabel>()->SetText(std::to_string(points));
    liveEffects_.emplace_back(fx);
    pos.x += 32;
    pos.y += 32;
    pos.x = std::clamp(pos.x, -250.0f, 300.0f);
    fx->SetPosition({pos.x, pos.y + 70, -3});
    fx->SetLocalScale({0, 0, 0});
    DOScale(fx, {1, 1, 1}, 0.2f).SetEase(Ease::InExpo);
    co_await WaitForSeconds{0.7f};
    DOScale(fx, {0, 0, 0}, 0.3f).SetEase(Ease::InExpo);
    Destroy(fx, 2);
    ForgetEffect(fx);
}

// The first match wins, so the thresholds must be tested from the largest down. A count below
// goodBubbleCount shows and plays nothing.
Routine Main::ShowGoodPopEffect(std::int32_t blockCount) {
    co_await WaitForSeconds{0.5f};
    const char* praise = nullptr;
    if (blockCount >= unbelievableBubbleCount)
        praise = "Unbelievable";
    else if (blockCount >= awesomeBubbleCount)
        praise = "Awesome";
    else if (blockCount >= excellentBubbleCount)
        praise = "Excellent";
    else if (blockCount >= goodBubbleCount)
        praise = "Good";
    if (!praise) co_return;
    showGoodTextEffect(praise);
    PopExcellentFx();
    Audio().Play("Good audio", 1, 1);
}

void Main::showGoodTextEffect(const std::string& _text) {
    if (_text == "Good")
        extraPopImageGo->SetSprite(goodSprite);
    else if (_text == "Excellent")
        extraPopImageGo->SetSprite(excellentSprite);
    else if (_text == "Awesome")
        extraPopImageGo->SetSprite(awesomeSprite);
    else if (_text == "Unbelievable")
        extraPopImageGo->SetSprite(unbelievableSprite);
    // A second big pop may come while the praise still blinks; two running copies would switch the
    // same object on and off against each other.
    StopCoroutine("routineForGoodTextEffect");
    StartCoroutine("routineForGoodTextEffect");
}

Routine Main::routineForGoodTextEffect() {
    GameObject* go = extraPopImageGo->gameObject();
    go->SetLocalScale({10, 10, 0});
    go->SetActive(true);
    // An earlier run ends by fading the image to 0, so it would stay invisible without this.
    extraPopImageGo->SetAlpha(1);
    DOScale(go, 1, 0.2f);
    int i = 0;
    go->SetActive(true);
    co_await WaitForSeconds{0.1f};
    for (;;) {
        go->SetActive(false);
        co_await WaitForSeconds{0.1f};
        ++i;
        go->SetActive(true);
        // Five blinks: the loop leaves when i reaches 5, about 1.5 s after the start, and the fade
        // takes one more second.
        if (i > 4) {
            co_await WaitForSeconds{0.5f};
            break;
        }
        co_await WaitForSeconds{0.1f};
    }
    DOFade(extraPopImageGo, 0, 1);
    co_await WaitForSeconds{1.0f};
    go->SetActive(false);
}

}  // namespace tf
