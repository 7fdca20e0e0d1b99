/*
 * Places a UI rectangle from its anchors, pivot and size, and keeps two cached values in step with
 * them: the anchor reference point and the rectangle in local space. The position itself lives in
 * the transform, so a setter that moves the reference reads the anchored position first and writes
 * it back afterwards. Changes then run down the tree, each child measuring itself against its
 * parent's new rectangle.
 */
#include "engine/ui/rect_transform.h"

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"

namespace lumora::engine {

void RectTransform::Awake() {
  // Fields may have been set while the object was inactive, measured against an empty
  // parent; measure again against the real one, keeping them.
  Relayout();
}

Rect RectTransform::ParentRect() const {
  const SceneObject* parent = sceneObject().parent();
  const RectTransform* p = parent ? parent->GetComponent<RectTransform>() : nullptr;
  return p ? p->rect() : Rect{};
}

// The point at the pivot's fraction of the way between the anchors. In a parent from -50 to 50 on
// x, anchors 0 and 1 with pivot 0.25 give -50 + 100 * 0.25 = -25.
Vector2 RectTransform::AnchorReference() const {
  const Rect parent = ParentRect();
  const Vector2 lo = parent.min() + Vector2::Scale(anchorMin_, parent.size());
  const Vector2 hi = parent.min() + Vector2::Scale(anchorMax_, parent.size());
  return lo + Vector2::Scale(hi - lo, pivot_);
}

// The size delta is added to the span between the anchors: anchors 0 and 1 in a parent 200 wide
// with a delta of -20 give 180. With equal anchors the delta is the whole size.
void RectTransform::UpdateRect() {
  const Vector2 size = Vector2::Scale(anchorMax_ - anchorMin_, ParentRect().size()) + sizeDelta_;
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const {
  return transform().localPosition().xy() - reference_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  const Vector3 local = transform().localPosition();
  transform().SetLocalPosition({reference_.x + p.x, reference_.y + p.y, local.z});
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  // Must be read before the reference changes, as it is the local position minus that reference.
  const Vector2 kept = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  reference_ = AnchorReference();
  SetAnchoredPosition(kept);
  RelayoutChildren();
}

void RectTransform::SetPivot(Vector2 v) {
  const Vector2 kept = anchoredPosition();
  pivot_ = v;
  reference_ = AnchorReference();
  SetAnchoredPosition(kept);
  RelayoutChildren();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  // The reference point does not depend on the size, so the position needs no correction here.
  sizeDelta_ = v;
  RelayoutChildren();
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Read before the size changes, because this corner has to stay put. With offsets 0 and 100 and
  // pivot 0.5, a new minimum of 20 gives size 80 and position 60, so the maximum is still 60 + 40
  // = 100.
  const Vector2 max = offsetMax();
  sizeDelta_ = max - v;
  SetAnchoredPosition(v + Vector2::Scale(sizeDelta_, pivot_));
  RelayoutChildren();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 min = offsetMin();
  sizeDelta_ = v - min;
  SetAnchoredPosition(min + Vector2::Scale(sizeDelta_, pivot_));
  RelayoutChildren();
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
  return rect().Contains(transform().InverseTransformPoint(world).xy());
}

bool RectTransform::ContainsParentPoint(Vector3 inParent) const {
  const Transform& t = transform();
  // Undoes the position, then the rotation, then the scale: the reverse of how a local point
  // reaches the parent's space.
  const Vector3 rotated = Quaternion::Inverse(t.localRotation()) * (inParent - t.localPosition());
  const Vector3 s = t.localScale();
  if (s.x == 0.0f || s.y == 0.0f) return false;
  return rect_.Contains({rotated.x / s.x, rotated.y / s.y});
}

float RectTransform::WorldArea() const {
  if (rect_.width <= 0.0f || rect_.height <= 0.0f) return 0.0f;
  const Transform& t = transform();
  const Vector3 origin = t.TransformPoint({rect_.x, rect_.y, 0});
  const Vector3 across = t.TransformPoint({rect_.x + rect_.width, rect_.y, 0}) - origin;
  const Vector3 up = t.TransformPoint({rect_.x, rect_.y + rect_.height, 0}) - origin;
  // The cross product of two edges from one corner is the area they span: (200, 0) and (0, 50)
  // give 10000.
  const float area = across.x * up.y - across.y * up.x;
  return area < 0.0f ? -area : area;  // a mirrored element covers the same area
}

void RectTransform::Relayout() {
  const Vector2 kept = anchoredPosition();
  reference_ = AnchorReference();
  SetAnchoredPosition(kept);
  RelayoutChildren();
}

void RectTransform::RelayoutChildren() {
  // Has to come before the loop, since the children read this rectangle through ParentRect.
  UpdateRect();
  const SceneObject& o = sceneObject();
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    if (auto* child = o.GetChild(i)->GetComponent<RectTransform>()) child->Relayout();
  }
}

// Through the setters, which keep the position measured from the anchors.
void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
      .property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
      .property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
      .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
      .property("anchoredPosition", &RectTransform::anchoredPosition,
                &RectTransform::SetAnchoredPosition);
}

}  // namespace lumora::engine
