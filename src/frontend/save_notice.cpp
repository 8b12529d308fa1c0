// SaveNotice: watches the store's save record each frame; no save is made or retried here.
#include "frontend/save_notice.h"

#include "platform/core/trace.h"
#include "platform/render/components.h"
#include "platform/store/store.h"

namespace tf {

namespace {

Engine* EngineOf(const Behaviour& notice) { return notice.gameObject() ? notice.gameObject()->engine() : nullptr; }

const Store* SceneStore(const Behaviour& notice) {
    Engine* engine = EngineOf(notice);
    return engine ? engine->services.store : nullptr;
}

}  // namespace

void SaveNotice::Start() {
    const Store* store = SceneStore(*this);
    if (!store) return;
    const SaveRecord record = store->saveRecord();
    seenFailures_ = record.failures;
    if (record.readOnly) {
        // Said in the scene the program starts with (its first frames); later scenes say nothing.
        if (EngineOf(*this)->frameCount() <= 1) {
            if (auto* text = label ? label->GetComponent<TextLabel>() : nullptr) text->SetText(kReadOnlyText);
            left_ = readOnlySeconds;
            SetShown(true, "read-only shown");
        }
        return;
    }
    // A save that failed in the scene before is still unsaved progress.
    if (record.lastFailed) {
        left_ = showSeconds;
        SetShown(true);
    }
}

void SaveNotice::Update() {
    const Store* store = SceneStore(*this);
    if (!store) return;
    const SaveRecord record = store->saveRecord();
    if (record.readOnly) {
        // Its saves all fail, and none is ever tried again: only the start's line is shown.
        seenFailures_ = record.failures;
        if (shown_) {
            left_ -= EngineOf(*this)->clock().unscaledDeltaTime;
            if (left_ <= 0) SetShown(false);
        }
        return;
    }
    if (record.failures > seenFailures_) {
        seenFailures_ = record.failures;
        left_ = showSeconds;
        SetShown(true);
    } else if (shown_ && !record.lastFailed) {
        SetShown(false);
    } else if (shown_) {
        left_ -= EngineOf(*this)->clock().unscaledDeltaTime;
        if (left_ <= 0) SetShown(false);
    }
}

double SaveNotice::SecondsUntilUpdateNeeded() const {
    if (shown_) return 0;
    const Store* store = SceneStore(*this);
    return store && !store->saveRecord().readOnly && store->saveRecord().failures > seenFailures_ ? 0 : kNothingDue;
}

void SaveNotice::SetShown(bool shown, const char* what) {
    if (shown == shown_) return;
    shown_ = shown;
    if (GameObject* go = label.get()) go->SetActive(shown);
    trace::Emit("save-notice", shown ? what : "hidden");
}

SaveNotice* CreateSaveNotice(Engine& engine, GameObject* parent, float y) {
    GameObject* holder = engine.CreateObject("Save Notice", parent);
    holder->SetLocalPosition({0, y, 0});
    GameObject* line = engine.CreateObject("Save Notice Label", holder);
    auto* text = line->AddComponent<TextLabel>();
    text->fontSize = 22;
    text->SetColor(Color::FromBytes(255, 236, 200));
    text->outline = Color::FromBytes(30, 10, 40, 220);
    // Above popups and their dimming: a failed save at the game's end must still be seen.
    text->sortingLayer = "Popup";
    text->sortingOrder = 30;
    text->SetText(SaveNotice::kText);
    line->SetActive(false);
    auto* notice = holder->AddComponent<SaveNotice>();
    notice->label = Ref<GameObject>(line);
    return notice;
}

}  // namespace tf
