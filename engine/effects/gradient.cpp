/*
 * Turns a time into a colour by sampling colour keys and alpha keys as two separate tracks.
 * Evaluate runs Sample once on each list and joins red, green and blue from one with alpha from
 * the other, so the alpha inside a colour key never reaches the result. Each call scans the whole
 * list, which is why keys need no sorting.
 */
#include "engine/effects/gradient.h"

#include "engine/content/type_builder.h"

namespace lumora::engine {
namespace {

// The value at `time` of keys read through `valueOf`, found without assuming an order.
template <class Key, class Value, class Read>
Value Sample(const std::vector<Key>& keys, float time, Value none, Read valueOf) {
  if (keys.empty()) return none;
  const Key* below = nullptr;
  const Key* above = nullptr;
  for (const Key& key : keys) {
    // Ties go to the last listed key here and to the first listed one below, which makes a hard
    // step: with red then blue both at 0.5, times just under 0.5 approach red and 0.5 itself gives
    // blue.
    if (key.time <= time && (!below || key.time >= below->time)) below = &key;
    if (key.time >= time && (!above || key.time < above->time)) above = &key;
  }
  if (!below) return valueOf(*above);
  if (!above || above == below || above->time <= below->time) return valueOf(*below);
  const float t = (time - below->time) / (above->time - below->time);
  return Value::LerpUnclamped(valueOf(*below), valueOf(*above), t);
}

struct Scalar {
  float v;
  static Scalar LerpUnclamped(Scalar a, Scalar b, float t) { return {a.v + (b.v - a.v) * t}; }
};

}  // namespace

Gradient Gradient::Constant(Color color) { return {{{color, 0}}, {{color.a, 0}}}; }

Gradient Gradient::Between(Color from, Color to) {
  return {{{from, 0}, {to, 1}}, {{from.a, 0}, {to.a, 1}}};
}

Color Gradient::Evaluate(float time) const {
  const Color rgb =
      Sample(colorKeys, time, Color::White(), [](const GradientColorKey& k) { return k.color; });
  const Scalar a =
      Sample(alphaKeys, time, Scalar{1}, [](const GradientAlphaKey& k) { return Scalar{k.alpha}; });
  return {rgb.r, rgb.g, rgb.b, a.v};
}

void GradientColorKey::Describe(TypeBuilder<GradientColorKey>& t) {
  t.field("color", &GradientColorKey::color).field("time", &GradientColorKey::time);
}

void GradientAlphaKey::Describe(TypeBuilder<GradientAlphaKey>& t) {
  t.field("alpha", &GradientAlphaKey::alpha).field("time", &GradientAlphaKey::time);
}

void Gradient::Describe(TypeBuilder<Gradient>& t) {
  t.field("colorKeys", &Gradient::colorKeys).field("alphaKeys", &Gradient::alphaKeys);
}

}  // namespace lumora::engine
