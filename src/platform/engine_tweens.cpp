// The engine's tween step: every live tween advances once a frame, in creation
// order, first in the frame it was made; completions run after the whole step (a
// completion may start tweens, which wait for the next frame). Particles move here
// too, on scaled time. A tween whose target has gone dies without completing.
#include "platform/engine.h"
#include "platform/render/components.h"
#include "platform/tween/tween_step.h"

namespace tf {

TweenState* Engine::AddTween(TweenState state) {
    state.id = nextTweenId_++;
    tweens_.push_back(std::make_unique<TweenState>(std::move(state)));
    changed_ = true;
    return tweens_.back().get();
}

void Engine::KillTweens(GameObject* target) {
    for (auto& t : tweens_)
        if (t->target == target->handle_) t->killed = true;
}

void Engine::AdvanceTweens() {
    std::size_t count = tweens_.size();
    std::vector<std::function<void()>> completions;
    for (std::size_t i = 0; i < count; ++i) {
        TweenState& s = *tweens_[i];
        if (s.killed) continue;
        GameObject* go = handles::Resolve(s.target);
        if (!go) {
            s.killed = true;
            continue;
        }
        const bool ended = StepTween(s, go, s.unscaled ? clock_.unscaledDeltaTime : clock_.deltaTime);
        changed_ = true;
        if (ended) {
            s.killed = true;
            if (s.onComplete) completions.push_back(std::move(s.onComplete));
        }
    }
    std::erase_if(tweens_, [](const std::unique_ptr<TweenState>& s) { return s->killed; });
    for (auto& fn : completions) fn();
    // Particles move with the tweens, on scaled time.
    std::vector<ParticleSystem*> systems = particleSystems_;
    for (ParticleSystem* ps : systems) {
        if (!ps->alive() || !ps->gameObject()->activeInHierarchy()) continue;
        ps->Simulate(clock_.deltaTime);
        changed_ = true;
    }
}

}  // namespace tf
