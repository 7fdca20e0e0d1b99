#pragma once

#include "src/experience/experience_content_base.h"

namespace lumora {

// The panels of an experience scene. They add nothing to the base; the separate types let
// content and code find the intro's, the lesson's or the lens's panel by type.
class ExperienceContent : public ExperienceContentBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceContent>& t);
};

class ExperienceIntro : public ExperienceContentBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceIntro>& t);
};

class ExperienceLesson : public ExperienceContentBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceLesson>& t);
};

class ExperienceLens : public ExperienceContentBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceLens>& t);
};

}  // namespace lumora
