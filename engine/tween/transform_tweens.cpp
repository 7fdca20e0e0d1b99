/*
 * Builds tweens that read and write a Transform through callbacks and hands them to the engine of
 * the transform's world. The callbacks hold the transform by reference, so each tween is passed
 * through Targeted, which ties it to the object's liveness before its first step. Simple
 * properties go through ToOn, single axes through AxisTween, and paths and shakes through a
 * FractionTween that computes the position from a fraction.
 */
#include "engine/tween/transform_tweens.h"

#include <cmath>
#include <memory>
#include <random>

#include "engine/core/world.h"

namespace lumora::engine {

namespace {

// Returns a reference into `v`, so the same helper serves for reading and for writing; it must not
// outlive the vector.
float& AxisOf(Vector3& v, Axis axis) { return axis == Axis::X ? v.x : axis == Axis::Y ? v.y : v.z; }

// Sets what kill-by-target compares and what the engine checks before each step. Without
// targetLife the callbacks could run on a destroyed transform. An empty handle is passed back
// unchanged.
TweenHandle Targeted(Transform& t, TweenHandle h) {
  if (Tween* tween = h.get()) {
    tween->target = &t;
    tween->targetLife = t.sceneObject().liveness();
  }
  return h;
}

template <class T>
TweenHandle ToOn(Transform& t, std::function<T()> get, std::function<void(T)> set, T end,
                 float duration) {
  return Targeted(t, TweensOf(t).To<T>(std::move(get), std::move(set), end, duration));
}

}  // namespace

TweenEngine& TweensOf(const Transform& t) { return t.sceneObject().world().Global<TweenEngine>(); }

// One axis of a vector the transform reads and writes through `get` and `set`.
template <class Get, class Set>
TweenHandle AxisTween(Transform& t, Axis axis, Get get, Set set, float to, float duration) {
  return ToOn<float>(
      t,
      [&t, axis, get] {
        Vector3 p = (t.*get)();
        return AxisOf(p, axis);
      },
      [&t, axis, get, set](float v) {
        // The whole vector is read afresh on each write and only one component replaced, so an X
        // and a Y tween can run on the same transform without undoing each other.
        Vector3 p = (t.*get)();
        AxisOf(p, axis) = v;
        (t.*set)(p);
      },
      to, duration);
}

TweenHandle DoMove(Transform& t, Vector3 to, float duration) {
  return ToOn<Vector3>(
      t, [&t] { return t.position(); }, [&t](Vector3 v) { t.SetPosition(v); }, to, duration);
}

TweenHandle DoMoveAxis(Transform& t, Axis axis, float to, float duration) {
  return AxisTween(t, axis, &Transform::position, &Transform::SetPosition, to, duration);
}

TweenHandle DoLocalMove(Transform& t, Vector3 to, float duration) {
  return ToOn<Vector3>(
      t, [&t] { return t.localPosition(); }, [&t](Vector3 v) { t.SetLocalPosition(v); }, to,
      duration);
}

TweenHandle DoLocalMoveAxis(Transform& t, Axis axis, float to, float duration) {
  return AxisTween(t, axis, &Transform::localPosition, &Transform::SetLocalPosition, to, duration);
}

TweenHandle DoScale(Transform& t, Vector3 to, float duration) {
  return ToOn<Vector3>(
      t, [&t] { return t.localScale(); }, [&t](Vector3 v) { t.SetLocalScale(v); }, to, duration);
}

TweenHandle DoScale(Transform& t, float to, float duration) {
  return DoScale(t, Vector3{to, to, to}, duration);
}

TweenHandle DoScaleAxis(Transform& t, Axis axis, float to, float duration) {
  return AxisTween(t, axis, &Transform::localScale, &Transform::SetLocalScale, to, duration);
}

// The Euler target becomes a quaternion here, so whole extra turns in it are lost: the tween knows
// only the final orientation.
TweenHandle DoRotate(Transform& t, Vector3 eulerTo, float duration) {
  return ToOn<Quaternion>(
      t, [&t] { return t.rotation(); }, [&t](Quaternion q) { t.SetRotation(q); },
      Quaternion::Euler(eulerTo), duration);
}

TweenHandle DoLocalRotate(Transform& t, Vector3 eulerTo, float duration) {
  return ToOn<Quaternion>(
      t, [&t] { return t.localRotation(); }, [&t](Quaternion q) { t.SetLocalRotation(q); },
      Quaternion::Euler(eulerTo), duration);
}

TweenHandle DoPath(Transform& t, BezierPath path, float duration, PathSpace space) {
  // Shared, so that copying the callback does not copy the sampled points.
  auto shared = std::make_shared<BezierPath>(std::move(path));
  // No start callback is given, because the path holds absolute points and does not depend on
  // where the transform is when the tween starts.
  auto tween = std::make_shared<FractionTween>(nullptr, [&t, shared, space](float f) {
    const Vector3 p = shared->Evaluate(f);
    if (space == PathSpace::World) {
      t.SetPosition(p);
    } else {
      t.SetLocalPosition(p);
    }
  });
  return Targeted(t, TweensOf(t).Add(tween, duration));
}

TweenHandle DoShakePosition(Transform& t, float duration, Vector3 strength, int vibrato,
                            float randomness, bool fadeOut) {
  TweenEngine& engine = TweensOf(t);
  struct Shake {
    Vector3 origin;
    std::vector<Vector3> offsets;  // the path of the shake: first and last are zero
  };
  auto shake = std::make_shared<Shake>();
  // Number of legs between offsets: a vibrato of 10 over 0.5 s gives 5. At least 2, so that one
  // non-zero offset lies between the two zero ends.
  const int moves = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
  std::uniform_real_distribution<float> spread(-randomness, randomness);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  Vector3 direction = Vector3{unit(engine.random()), unit(engine.random()), unit(engine.random())};
  // A draw this close to zero has no usable direction to normalize, so a fixed one takes its
  // place.
  if (direction.SqrMagnitude() < 1e-6f) direction = Vector3::Right();
  direction = direction.Normalized();
  shake->offsets.push_back({});
  for (int i = 0; i < moves - 1; ++i) {
    // With 5 moves the falloffs are 1, 0.8, 0.6 and 0.4, and the closing zero offset finishes the
    // fade.
    const float falloff = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(moves) : 1.0f;
    const Quaternion turn = Quaternion::AngleAxis(spread(engine.random()), Vector3::Forward()) *
                            Quaternion::AngleAxis(spread(engine.random()), Vector3::Up());
    direction = (turn * -direction).Normalized();
    // `direction` itself stays a unit vector; scaling it in place would carry strength and falloff
    // into the following moves.
    shake->offsets.push_back(Vector3::Scale(direction, strength) * falloff);
  }
  shake->offsets.push_back({});
  // The offsets are already drawn at this point, so a looping shake repeats the same movement.
  // Only the origin waits for the start callback, and both callbacks share it through `shake`.
  auto tween = std::make_shared<FractionTween>(
      [&t, shake] { shake->origin = t.localPosition(); },
      [&t, shake](float f) {
        const float s = f * static_cast<float>(shake->offsets.size() - 1);
        // With 6 offsets, f = 0.5 gives s = 2.5 and blends offsets 2 and 3 halfway. At f = 1, s is
        // 5 and i is held at 4, so i + 1 stays in range and the blend ends on the last, zero
        // offset.
        const std::size_t i = std::min(static_cast<std::size_t>(s), shake->offsets.size() - 2);
        const Vector3 offset = Vector3::LerpUnclamped(shake->offsets[i], shake->offsets[i + 1],
                                                      s - static_cast<float>(i));
        t.SetLocalPosition(shake->origin + offset);
      });
  TweenHandle h = Targeted(t, engine.Add(tween, duration));
  // Replaces the default OutQuad, so that each leg takes the same time.
  h.SetEase(Ease::Linear);
  return h;
}

}  // namespace lumora::engine
