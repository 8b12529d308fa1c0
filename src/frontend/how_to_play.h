// HowToPlay: the three-card guide (select a group, pop it for 5 x n x n points,
// clear the board for a bonus, with one line per mode). It opens by itself on the
// first run, once: the store remembers that it was shown. The title's "?" button
// opens it again at any time. It is shown through the scene's popup presenter, so
// the back key and a tap beside it close it like any other popup.
#pragma once
#include <array>

#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class HowToPlay : public Cloneable<HowToPlay, Behaviour> {
public:
    static constexpr int kCards = 3;
    static constexpr float kFirstRunDelay = 0.6f;  // lets the title settle first

    GameObject* popup = nullptr;               // scene-configured
    std::array<GameObject*, kCards> cards{};   // one shown at a time
    std::array<Image*, kCards> dots{};         // page marks
    TextLabel* nextLabel = nullptr;            // "Next" or, on the last card, "Got it!"
    GameObject* backButton = nullptr;          // hidden on the first card, which has nothing before it

    HowToPlay();
    void Start() override;
    void Show();      // from the first card
    void OnNext();    // the next card, or close after the last
    void OnBack();    // the previous card
    int page() const { return page_; }

private:
    void ShowFirstRun();
    void ShowPage();
    int page_ = 0;
};

}  // namespace tf
