// Tween creation and the punch curve. A tween's step is tween_step.h's; the engine
// runs the list (engine_tweens.cpp).
#include "platform/tween/tween.h"

#include <cmath>
#include <numbers>

#include "platform/engine.h"
#include "platform/render/components.h"

namespace tf {

// Builds tweens and hands their state to the engine, which keeps and steps it. A DO function fills
// in a TweenState and passes it to AddTween; the returned Tween wraps a bare pointer to it,
// through which the chained setters write straight into that state. A null object or graphic
// yields a Tween with no state, on which each setter does nothing, so chains need no check. The
// start value is left unset here, since the first step captures it.
Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (state_) state_->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (state_) state_->onComplete = std::move(fn);
    return *this;
}

namespace {
Tween Make(GameObject* go, TweenProperty property, Vec3 to, float duration) {
    if (!go) return Tween(nullptr);
    TweenState s;
    s.property = property;
    s.target = go->handle();
    s.to = to;
    s.duration = duration;
    return Tween(go->engine()->AddTween(std::move(s)));
}
}  // namespace

Tween DOMove(GameObject* go, Vec3 target, float duration) { return Make(go, TweenProperty::Position, target, duration); }
// The zeros are padding: the step reads back only the axis named by the property.
Tween DOMoveX(GameObject* go, float x, float duration) { return Make(go, TweenProperty::PositionX, {x, 0, 0}, duration); }
Tween DOMoveY(GameObject* go, float y, float duration) { return Make(go, TweenProperty::PositionY, {0, y, 0}, duration); }
Tween DOLocalMoveX(GameObject* go, float x, float duration) {
    return Make(go, TweenProperty::LocalPositionX, {x, 0, 0}, duration);
}
Tween DOScale(GameObject* go, Vec3 target, float duration) { return Make(go, TweenProperty::Scale, target, duration); }
Tween DOScale(GameObject* go, float uniform, float duration) {
    return Make(go, TweenProperty::Scale, {uniform, uniform, uniform}, duration);
}
// `to` carries the swing's offset, not a target: the scale ends where it started. The step feeds
// PunchOffset plain time rather than eased time.
Tween DOPunchScale(GameObject* go, Vec3 punch, float duration, int vibrato, float elasticity) {
    if (!go) return Tween(nullptr);
    TweenState s;
    s.property = TweenProperty::PunchScale;
    s.target = go->handle();
    s.to = punch;
    s.duration = duration;
    s.vibrato = vibrato;
    s.elasticity = elasticity;
    s.ease = Ease::Linear;
    return Tween(go->engine()->AddTween(std::move(s)));
}
Tween DOFade(Graphic* graphic, float alpha, float duration) {
    if (!graphic || !graphic->gameObject()) return Tween(nullptr);
    TweenState s;
    s.property = TweenProperty::Alpha;
    // Targeting the graphic's own object ties the raw `graphic` pointer to that object's lifetime.
    s.target = graphic->gameObject()->handle();
    s.graphic = graphic;
    s.to = {alpha, 0, 0};
    s.duration = duration;
    return Tween(graphic->gameObject()->engine()->AddTween(std::move(s)));
}

// With vibrato 10 and elasticity 0.5, t = 0.05 gives 0.95 of the punch, and t = 0.15 gives -0.5 *
// 0.85 = -0.425 of it.
Vec3 PunchOffset(Vec3 punch, float t, int vibrato, float elasticity) {
    if (t <= 0 || t >= 1) return {0, 0, 0};
    float wave = std::sin(t * static_cast<float>(vibrato) * std::numbers::pi_v<float>);
    if (wave < 0) wave *= elasticity;
    return punch * (wave * (1 - t));
}

}  // namespace tf
