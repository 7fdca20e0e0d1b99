/*
 * Places the marker at a given point and then fires its animation; the position is copied once, so
 * the marker does not follow the point afterwards.
 */
#include "src/nigeria/shaku_feedback.h"

#include "engine/animation/animator.h"
#include "engine/content/type_builder.h"
#include "engine/core/transform.h"

namespace lumora {

void ShakuFeedback::Show(const engine::Transform& point) {
  transform().SetLocalPosition(point.localPosition());
  if (animator) animator->SetTrigger(SHOW_TRIGGER);
}

void ShakuFeedback::Describe(engine::TypeBuilder<ShakuFeedback>& t) {
  t.field("animator", &ShakuFeedback::animator);
}

}  // namespace lumora
