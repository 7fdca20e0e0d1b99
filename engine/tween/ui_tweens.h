#pragma once

#include <functional>

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace lumora::engine {

// Tweens of UI elements. Their targets: the canvas group or graphic itself; for a rectangle
// its transform, like every tween that moves or scales the element, so killing the tweens of
// the transform stops them all.
TweenHandle DoFade(CanvasGroup& group, float to, float duration);
TweenHandle DoFade(Graphic& graphic, float to, float duration);
TweenHandle DoColor(Graphic& graphic, Color to, float duration);
TweenHandle DoFillAmount(Image& image, float to, float duration);
TweenHandle DoAnchorPos(RectTransform& rect, Vector2 to, float duration);
TweenHandle DoAnchorPosAxis(RectTransform& rect, Axis axis, float to, float duration);
// The alpha of anything whose colour is reached through a getter and a setter (a sprite
// renderer, a material colour); the other channels stay as they are at each step.
TweenHandle DoAlpha(TweenEngine& engine, std::function<Color()> get, std::function<void(Color)> set,
                    float to, float duration);

}  // namespace lumora::engine
