/*
 * Describes the type to content by naming its base, adding nothing of its own.
 */
#include "src/experience/experience_controller_no_ar.h"

#include "engine/content/type_builder.h"

namespace lumora {

void ExperienceControllerNoAR::Describe(engine::TypeBuilder<ExperienceControllerNoAR>& t) {
  t.base<ExperienceControllerNoARBase>();
}

}  // namespace lumora
