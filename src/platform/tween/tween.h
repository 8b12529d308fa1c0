// Tweens of position, one axis, local x, scale, punch scale and alpha.
//
//   DOMove(go, {0, 200, 0}, 1.2f).SetEase(Ease::OutBack).OnComplete([&]{ ... });
//
// A tween captures its start value on its first step and advances in the tween
// step of every frame (engine.h), first in the frame it was created. It lands
// exactly on its target, fires its completion once, and dies silently with its
// target object. SetUpdate(true) runs it on unscaled time (it plays while the
// time scale is 0). The default ease is out-quad.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace tf {

class GameObject;
class Graphic;

enum class TweenProperty { Position, PositionX, PositionY, LocalPositionX, Scale, PunchScale, Alpha };

struct TweenState {
    std::uint64_t id = 0;
    TweenProperty property = TweenProperty::Position;
    ObjectHandle target;
    Graphic* graphic = nullptr;  // for Alpha; valid while target lives
    Vec3 from, to;               // Alpha uses x
    float duration = 0;
    double elapsed = 0;
    bool started = false;
    bool unscaled = false;
    bool killed = false;
    Ease ease = kDefaultEase;
    int vibrato = 10;
    float elasticity = 1;
    std::function<void()> onComplete;
};

class Tween {
public:
    explicit Tween(TweenState* state) : state_(state) {}
    Tween& SetEase(Ease ease);
    Tween& SetUpdate(bool unscaledTime);
    Tween& OnComplete(std::function<void()> fn);
    std::uint64_t id() const { return state_ ? state_->id : 0; }

private:
    TweenState* state_;
};

Tween DOMove(GameObject* go, Vec3 target, float duration);
Tween DOMoveX(GameObject* go, float x, float duration);
Tween DOMoveY(GameObject* go, float y, float duration);
Tween DOLocalMoveX(GameObject* go, float x, float duration);
Tween DOScale(GameObject* go, Vec3 target, float duration);
Tween DOScale(GameObject* go, float uniform, float duration);
Tween DOPunchScale(GameObject* go, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOFade(Graphic* graphic, float alpha, float duration);

// Offset of a punch at normalized time t: oscillates vibrato half-waves, decaying
// to 0 at t = 1; elasticity scales the swings back past the start.
Vec3 PunchOffset(Vec3 punch, float t, int vibrato, float elasticity);

}  // namespace tf
