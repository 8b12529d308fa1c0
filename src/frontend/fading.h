// Fading: a full-screen overlay whose opacity moves by fadeSpeed per second in
// the direction fadeDir (-1 clear, +1 cover, 0 hold), drawn on top of everything.
// Every scene opens covered and clears; alpha always stays within 0..1.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/render/sprite.h"

namespace tf {

class Fading : public Behaviour {
public:
    Sprite fadeOutTexture;  // scene-configured
    float fadeSpeed = 0.8f;
    int drawDepth = -1000;
    float alpha = 1.0f;
    int fadeDir = -1;

    void OnGUI() override;
    // The overlay moves every frame until it is clear or covering: an idle window
    // must keep drawing frames until then.
    double SecondsUntilUpdateNeeded() const override {
        return (fadeDir < 0 && alpha > 0) || (fadeDir > 0 && alpha < 1) ? 0 : kNothingDue;
    }
    float BeginFade(int direction);
    void OnSceneLoaded(int sceneIndex) override;
};

// Leaving a scene: the Fading on `owner` starts covering the screen, and after its
// fadeSpeed seconds (0.8 s by default, so the screen is 0.64 covered) the scene
// `sceneIndex` replaces this one. A named sound, if any, plays first.
Routine FadeOutAndLoad(GameObject* owner, int sceneIndex, std::string firstSound = {});

}  // namespace tf
