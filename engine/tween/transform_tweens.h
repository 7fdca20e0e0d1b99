#pragma once

#include <cstdint>

#include "engine/core/transform.h"
#include "engine/tween/bezier_path.h"
#include "engine/tween/tween_engine.h"

namespace lumora::engine {

enum class Axis { X, Y, Z };
enum class PathSpace { World, Local };

// Tweens of a scene object's transform; the target (for Kill / IsTweening) is the transform,
// and each tween dies with its object.
TweenHandle DoMove(Transform& t, Vector3 to, float duration);
TweenHandle DoMoveAxis(Transform& t, Axis axis, float to, float duration);
TweenHandle DoLocalMove(Transform& t, Vector3 to, float duration);
TweenHandle DoLocalMoveAxis(Transform& t, Axis axis, float to, float duration);
TweenHandle DoScale(Transform& t, Vector3 to, float duration);
TweenHandle DoScale(Transform& t, float to, float duration);
TweenHandle DoScaleAxis(Transform& t, Axis axis, float to, float duration);
// Rotates to the Euler target by the shorter arc.
TweenHandle DoRotate(Transform& t, Vector3 eulerTo, float duration);
TweenHandle DoLocalRotate(Transform& t, Vector3 eulerTo, float duration);
// Moves along the path (its points in world space, or in the parent's space for Local).
TweenHandle DoPath(Transform& t, BezierPath path, float duration, PathSpace space);
// Shakes the local position around where it was when the shake started and ends there:
// `vibrato` moves per second, each in a direction up to `randomness` degrees off the reverse
// of the last one, shrinking to nothing over the duration when fadeOut is set.
TweenHandle DoShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);

TweenEngine& TweensOf(const Transform& t);

}  // namespace lumora::engine
