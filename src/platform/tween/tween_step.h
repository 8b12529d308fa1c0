// One tween's step: its start value captured on its first step, its time advanced,
// its ease applied, its target moved. Inline, for the engine's tween step runs it for
// every live tween at every frame. It lands exactly on the target (k and t reach 1).
#pragma once
#include "platform/core/object.h"
#include "platform/render/components.h"
#include "platform/time/clock.h"
#include "platform/tween/tween.h"

namespace tf {

namespace tween_detail {
inline Vec3 Lerp(Vec3 a, Vec3 b, float k) { return a + (b - a) * k; }

inline void Capture(TweenState& s, GameObject* go) {
    switch (s.property) {
        case TweenProperty::Position:
        case TweenProperty::PositionX:
        case TweenProperty::PositionY: s.from = go->position(); break;
        case TweenProperty::LocalPositionX: s.from = go->localPosition(); break;
        case TweenProperty::Scale:
        case TweenProperty::PunchScale: s.from = go->localScale(); break;
        case TweenProperty::Alpha: s.from = {s.graphic->color().a, 0, 0}; break;
    }
}

inline void Apply(TweenState& s, GameObject* go, float k, float t) {
    switch (s.property) {
        case TweenProperty::Position: go->SetPosition(k >= 1 ? s.to : Lerp(s.from, s.to, k)); break;
        case TweenProperty::PositionX: {
            Vec3 p = go->position();
            p.x = k >= 1 ? s.to.x : s.from.x + (s.to.x - s.from.x) * k;
            go->SetPosition(p);
            break;
        }
        case TweenProperty::PositionY: {
            Vec3 p = go->position();
            p.y = k >= 1 ? s.to.y : s.from.y + (s.to.y - s.from.y) * k;
            go->SetPosition(p);
            break;
        }
        case TweenProperty::LocalPositionX: {
            Vec3 p = go->localPosition();
            p.x = k >= 1 ? s.to.x : s.from.x + (s.to.x - s.from.x) * k;
            go->SetLocalPosition(p);
            break;
        }
        case TweenProperty::Scale: go->SetLocalScale(k >= 1 ? s.to : Lerp(s.from, s.to, k)); break;
        case TweenProperty::PunchScale:
            go->SetLocalScale(t >= 1 ? s.from : s.from + PunchOffset(s.to, t, s.vibrato, s.elasticity));
            break;
        case TweenProperty::Alpha: s.graphic->SetAlpha(k >= 1 ? s.to.x : s.from.x + (s.to.x - s.from.x) * k); break;
    }
}
}  // namespace tween_detail

inline bool StepTween(TweenState& s, GameObject* go, double seconds) {
    if (!s.started) {
        tween_detail::Capture(s, go);
        s.started = true;
    }
    s.elapsed += seconds;
    float t = 1;
    if (s.duration > 0 && !Reached(s.elapsed, s.duration)) t = static_cast<float>(s.elapsed / s.duration);
    float k = t >= 1 ? 1 : Evaluate(s.ease, t);
    tween_detail::Apply(s, go, k, t);
    return t >= 1;
}

}  // namespace tf
