// HowToPlay: paging, the first-run rule and the remembered flag.
#include "frontend/how_to_play.h"

#include "frontend/play_options.h"
#include "frontend/popup_manager.h"
#include "platform/engine.h"
#include "platform/core/log.h"

namespace tf {

HowToPlay::HowToPlay() { RegisterMethod("ShowFirstRun", [this] { ShowFirstRun(); }); }

void HowToPlay::Start() {
    if (!PlayOptions::Get(PlayOptions::kGuideShownKey)) Invoke("ShowFirstRun", kFirstRunDelay);
}

void HowToPlay::ShowFirstRun() {
    PopupManager* p = PopupManager::instance.get();
    // Another popup, or a screen over everything (the consent form at a first start),
    // got there first: try again shortly rather than open beneath or over it.
    if ((p && p->isPopuped()) || gameObject()->engine()->ModalScreenShown()) {
        Invoke("ShowFirstRun", kFirstRunDelay);
        return;
    }
    // Remembered when shown, not when finished: a player who closes it at once has
    // still seen it and chose to skip it.
    PlayOptions::Set(PlayOptions::kGuideShownKey, true);
    Show();
}

void HowToPlay::Show() {
    log::Info("HowToPlay");
    page_ = 0;
    ShowPage();
    PopupManager* p = PopupManager::instance.get();
    if (!p || !popup) return;
    if (p->isPopuped() && p->currentPopup.get() == popup) return;  // already open
    p->showThisPop(popup, false);
}

void HowToPlay::OnNext() {
    if (page_ + 1 < kCards) {
        ++page_;
        ShowPage();
        return;
    }
    if (PopupManager* p = PopupManager::instance.get(); p && p->currentPopup.get() == popup) p->closeCurrentPopup();
}

void HowToPlay::OnBack() {
    if (page_ == 0) return;
    --page_;
    ShowPage();
}

void HowToPlay::ShowPage() {
    for (int i = 0; i < kCards; ++i) {
        if (cards[static_cast<std::size_t>(i)]) cards[static_cast<std::size_t>(i)]->SetActive(i == page_);
        if (Image* d = dots[static_cast<std::size_t>(i)]) d->SetAlpha(i == page_ ? 1.0f : 0.3f);
    }
    if (nextLabel) nextLabel->SetText(page_ + 1 < kCards ? "Next" : "Got it!");
    // The first page has nothing to go back to: no Back button to press (or focus).
    if (backButton) backButton->SetActive(page_ > 0);
}

}  // namespace tf
