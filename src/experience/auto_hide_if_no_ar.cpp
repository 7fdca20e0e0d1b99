/*
 * Switches its object off in Awake if ARHelper's flag is false at that moment; later changes are
 * not followed.
 */
#include "src/experience/auto_hide_if_no_ar.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "src/experience/ar_helper.h"

namespace lumora {

void AutoHideIfNoAR::Awake() {
  if (!ARHelper::Of(world()).isARCapable) sceneObject().SetActive(false);
}

void AutoHideIfNoAR::Describe(engine::TypeBuilder<AutoHideIfNoAR>&) {}

}  // namespace lumora
