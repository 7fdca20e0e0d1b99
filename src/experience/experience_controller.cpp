/*
 * Registers a controller whose description is that of ExperienceControllerBase, with nothing
 * added.
 */
#include "src/experience/experience_controller.h"

#include "engine/content/type_builder.h"

namespace lumora {

void ExperienceController::Describe(engine::TypeBuilder<ExperienceController>& t) {
  t.base<ExperienceControllerBase>();
}

}  // namespace lumora
