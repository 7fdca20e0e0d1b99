#pragma once

namespace lumora::engine {

// Easing functions in the conventional order (InOutQuad is 7). The tween engine evaluates
// them; shared tunables (EaseData) store them.
enum class Ease {
  Unset,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// Shape parameters of the eases that have them. The defaults are the usual ones: a back
// overshoot of 1.70158, an elastic amplitude of 1 with a period of 0.3 (0.45 for in-out), and
// one flash (a flash ease with one flash runs start to end once, shaped like its quadratic).
struct EaseParams {
  float overshoot = 1.70158f;
  float amplitude = 1.0f;
  float period = 0.0f;  // 0: the ease's own default period
  int flashes = 1;      // odd: ends at the end value; even: ends back at the start value
};

// The eased fraction for a linear fraction t in [0, 1]. Every ease maps 0 to 0 and 1 to 1
// (even flash counts map 1 to 0); Unset evaluates as OutQuad, the default ease of a tween.
float Evaluate(Ease ease, float t, const EaseParams& params = {});

}  // namespace lumora::engine
