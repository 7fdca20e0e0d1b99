#pragma once

#include "src/experience/experience_controller_no_ar_base.h"

namespace lumora {

// A non-AR experience with the base behaviour only; its intro is all authored.
class ExperienceControllerNoAR : public ExperienceControllerNoARBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceControllerNoAR>& t);
};

}  // namespace lumora
