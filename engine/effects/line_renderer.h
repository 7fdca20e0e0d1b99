#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/effects/gradient.h"
#include "engine/effects/ribbon.h"
#include "engine/math/animation_curve.h"
#include "engine/render/material.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// What line and trail renderers share: a width over the band's length (0 at its start;
// an empty curve is 1) times a multiplier, a colour gradient along it, and the material
// ("_MainTex" runs along the band; a shader asset draws it instead).
struct BandStyle {
  AnimationCurve widthCurve;
  float widthMultiplier = 1.0f;
  Gradient colorGradient;
  Ref<Material> material;
  int sortingOrder = 0;

  float WidthAt(float along) const;
  Color ColorAt(float along) const;
  // Fills `along` by cumulative length (0..1), then each point's width and colour.
  void Style(std::vector<RibbonPoint>& points) const;

  template <class T>
  static void DescribeBand(TypeBuilder<T>& t) {
    t.field("widthCurve", &BandStyle::widthCurve)
        .field("widthMultiplier", &BandStyle::widthMultiplier)
        .field("colorGradient", &BandStyle::colorGradient)
        .field("material", &BandStyle::material)
        .field("sortingOrder", &BandStyle::sortingOrder);
  }
};

// A band through authored points, facing the camera, in world space or in its object's space.
class LineRenderer : public Component, public BandStyle {
 public:
  std::vector<Vector3> positions;
  bool useWorldSpace = true;
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Grows or cuts the list; new points are at the origin.
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  // Changing the width multiplier and colour from content or a tween.
  void SetWidthMultiplier(float value) { widthMultiplier = value; }
  void SetColor(Color start, Color end) { colorGradient = Gradient::Between(start, end); }

  // The band's points in world space, `along` by length.
  std::vector<RibbonPoint> WorldPoints() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<LineRenderer>& t);
};

}  // namespace lumora::engine
