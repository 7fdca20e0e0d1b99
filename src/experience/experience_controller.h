#pragma once

#include "src/experience/experience_controller_base.h"

namespace lumora {

// An experience with the base behaviour only: its challenge and reward are all authored.
class ExperienceController : public ExperienceControllerBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceController>& t);
};

}  // namespace lumora
