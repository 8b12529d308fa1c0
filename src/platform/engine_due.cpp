// When the engine next has work: the question an idle window loop asks before it
// sleeps. Kept apart from the frame itself; it only reads the schedules.
#include <algorithm>
#include <optional>

#include "platform/engine.h"
#include "platform/render/components.h"

namespace tf {

double Engine::SecondsUntilDue() {
    {
        std::lock_guard lock(postMutex_);
        if (!posted_.empty()) return 0;
    }
    // A frame that drew is followed by one more, so a behaviour whose Update only
    // reacts to what changed (a moved block, a popup gone) sees changes made after
    // it ran in that frame; only then may the loop sleep.
    if (drewLastFrame_) return 0;
    if (changed_ || !pendingAppEvents_.empty() || requestedScene_ >= 0 || !tweens_.empty()) return 0;
    const FrameInput& in = pendingInput_;
    if (in.mouseDown || in.mouseUp || !in.keysDown.empty() || !in.touches.empty()) return 0;
    for (const ParticleSystem* ps : particleSystems_)
        if (ps && ps->alive()) return 0;

    double scale = clock_.timeScale;
    // A deadline in scaled game time, as real seconds from now.
    auto untilScaled = [&](double deadline) {
        if (scale <= 0) return kNothingDue;
        return std::max(0.0, (deadline - clock_.time) / scale);
    };
    double due = kNothingDue;
    for (const Behaviour* b : behaviours_) {
        if (!b || !b->token_ || !b->awoken_ || !b->isActiveAndEnabled()) continue;
        if (!b->started_) return 0;
        double d = b->SecondsUntilUpdateNeeded();
        if (d <= 0) return 0;
        if (d < kNothingDue) due = std::min(due, scale > 0 ? d / scale : kNothingDue);
    }
    if (scheduler_.WaitsForAFrame()) return 0;
    if (std::optional<double> deadline = scheduler_.EarliestDeadline()) due = std::min(due, untilScaled(*deadline));
    for (const PendingDestroy& d : destroys_) due = std::min(due, untilScaled(d.due));
    // A button shown pressed from the keyboard rises again on the clock's real time.
    if (dispatch_.flashing()) due = std::min(due, std::max(0.0, dispatch_.flashUntil() - clock_.unscaledTime));
    // Several frames a drawn frame (a watched game's speed) reach it that much sooner.
    return due < kNothingDue ? due / std::max(1, framesPerDraw) : due;
}

}  // namespace tf
