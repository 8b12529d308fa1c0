// Fading: the overlay's opacity step and drawing.
#include "frontend/fading.h"

#include <algorithm>

#include "platform/core/trace.h"
#include "platform/service_locator.h"
#include "platform/engine.h"
#include "platform/render/gui.h"

namespace tf {

void Fading::OnGUI() {
    Engine& e = *gameObject()->engine();
    const float before = alpha;
    // The step scales with the frame time, so the pace is the same at any frame rate: at a
    // fadeSpeed of 0.8, a frame of 0.1 s moves alpha by 0.08. The clamp below absorbs the
    // overshoot of a long frame.
    alpha += static_cast<float>(fadeDir) * fadeSpeed * e.clock().deltaTime;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // The cover a player sees, frame by frame while it moves.
    if (alpha != before) trace::Emit("fade", "alpha=" + trace::Num(alpha));
    Color c = GUI::color();
    c.a = alpha;
    GUI::color() = c;
    GUI::depth() = drawDepth;
    if (alpha > 0)
        GUI::DrawTexture({0, 0, static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())}, fadeOutTexture);
}

// Alpha is left as it is, so a turn made halfway carries on from the present opacity.
float Fading::BeginFade(int direction) {
    fadeDir = direction;
    return fadeSpeed;
}

void Fading::OnSceneLoaded(int) { fadeDir = -1; }

Routine FadeOutAndLoad(GameObject* owner, int sceneIndex, std::string firstSound) {
    if (!firstSound.empty()) Audio().Play(firstSound, 1, 1);
    Fading* fading = owner->GetComponent<Fading>();
    float wait = 0.8f;
    if (fading) {
        fading->fadeDir = 1;
        wait = fading->fadeSpeed;
    }
    // `owner` is a plain pointer used again after this wait, so it must outlive it.
    co_await WaitForSeconds{wait};
    owner->engine()->LoadScene(sceneIndex);
}

}  // namespace tf
