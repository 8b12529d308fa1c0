// SaveNotice: watches the save records of the stores each frame (the save's, the records'
// one: statistics, daily records, kept games, and the online services' own) and the tally of the files beside them (sound
// settings, the window's place); no save is made or retried here.
#include "frontend/save_notice.h"

#include <optional>

#include "platform/core/save_report.h"
#include "platform/core/trace.h"
#include "platform/render/components.h"
#include "platform/store/store.h"

namespace tf {

namespace {

Engine* EngineOf(const Behaviour& notice) { return notice.gameObject() ? notice.gameObject()->engine() : nullptr; }

// The stores' records as one: every failure counts, and the last save stands failed while
// any store's does.
std::optional<SaveRecord> SceneRecord(const Behaviour& notice) {
    Engine* engine = EngineOf(notice);
    if (!engine || !engine->services.store) return std::nullopt;
    SaveRecord all = engine->services.store->saveRecord();
    for (const Store* other : {engine->services.records, engine->services.online}) {
        if (!other || other == engine->services.store) continue;
        const SaveRecord r = other->saveRecord();
        all.failures += r.failures;
        all.lastFailed = all.lastFailed || r.lastFailed;
        all.readOnly = all.readOnly || r.readOnly;
    }
    // The sound settings and the window's place, written beside the save.
    const save_report::Tally files = save_report::Current();
    all.failures += files.failures;
    all.lastFailed = all.lastFailed || files.lastFailed;
    return all;
}

}  // namespace

void SaveNotice::Start() {
    const std::optional<SaveRecord> seen = SceneRecord(*this);
    if (!seen) return;
    const SaveRecord record = *seen;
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
    const std::optional<SaveRecord> seen = SceneRecord(*this);
    if (!seen) return;
    const SaveRecord record = *seen;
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
    const std::optional<SaveRecord> record = SceneRecord(*this);
    return record && !record->readOnly && record->failures > seenFailures_ ? 0 : kNothingDue;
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
