#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// The layout of a UI element inside its parent's rectangle. The anchors are fractions of the
// parent rectangle; the pivot is the fraction of this rectangle that the position refers to.
// The object's transform stays the truth for where it is: the anchored position is the local
// position measured from the anchor reference point, so moving the transform moves the
// anchored position and the other way round. A parent without a RectTransform counts as an
// empty rectangle at its origin.
class RectTransform final : public Component {
 public:
  static void Describe(TypeBuilder<RectTransform>& t);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // The corners of the rectangle relative to the anchors (lower left and upper right).
  Vector2 offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
  Vector2 offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
  }
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // In the object's own space: the pivot is the origin. Kept up to date by the setters and
  // Relayout, so reading it (every raycast does) costs nothing.
  Rect rect() const { return rect_; }
  // True when the world-space point lies inside the rectangle.
  bool ContainsWorldPoint(Vector2 world) const;
  // The same for a point already in the parent's space (raycasts share that between siblings).
  bool ContainsParentPoint(Vector3 inParent) const;
  // The area the rectangle covers in the world's xy plane (screen pixels on a screen-space
  // canvas): zero when the rectangle is empty, when it or a parent is scaled to nothing on x
  // or y, or when it is turned edge-on.
  float WorldArea() const;

  // Re-reads the parent rectangle and places this element and its descendants again; their
  // anchored positions stay. Called by every setter that changes a size.
  void Relayout();

  void Awake() override;

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  void RelayoutChildren();
  void UpdateRect();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 reference_;  // the anchor reference point the local position is measured from
  Rect rect_{-50, -50, 100, 100};
};

}  // namespace lumora::engine
