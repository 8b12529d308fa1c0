// SaveNotice: the small line near the bottom of the screen that tells the player a save failed:
// "Could not save — your progress is kept until the next try". It shows for a few seconds after
// each failed save (and when a scene starts while the last save still stands failed) and goes at
// once when a save succeeds. Nothing is lost meanwhile: the store keeps every value in memory and
// the game's next save point writes them all. Traced as "save-notice shown" / "save-notice hidden".
// A copy of the game whose store is read-only (another copy owns the data folder) never saves:
// the line then says "Another Tilefall is open — this one will not save", once, in the scene the
// program starts with, and the failed-save text is never shown ("save-notice read-only shown").
#pragma once
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/engine.h"

namespace tf {

class SaveNotice : public Behaviour {
public:
    static constexpr const char* kText = "Could not save \u2014 your progress is kept until the next try";
    static constexpr const char* kReadOnlyText = "Another Tilefall is open \u2014 this one will not save";

    Ref<GameObject> label;    // scene-configured: the line itself, hidden until needed
    float showSeconds = 4.0f; // in unscaled time, so a paused game still sees it go
    float readOnlySeconds = 6.0f;

    void Start() override;
    void Update() override;
    // An idle window wakes for a save that failed since the last frame, and keeps
    // running frames while the line shows (it counts its seconds frame by frame).
    double SecondsUntilUpdateNeeded() const override;
    bool shown() const { return shown_; }

private:
    void SetShown(bool shown, const char* what = "shown");
    std::uint64_t seenFailures_ = 0;
    float left_ = 0;
    bool shown_ = false;
};

// The notice of a scene: a holder object named "Save Notice" under `parent` at height y, with its
// hidden label "Save Notice Label".
SaveNotice* CreateSaveNotice(Engine& engine, GameObject* parent, float y);

}  // namespace tf
