// Easing curves as plain float(float) functions over [0, 1] (Penner's formulas).
// Every curve maps 0 to 0 and 1 exactly to 1, so a tween lands on its target.
#pragma once

namespace tf {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
                  InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack };

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace tf
