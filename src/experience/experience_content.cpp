/*
 * Registers four panel types that differ only in their type. Each description passes on the one of
 * ExperienceContentBase, so a field registered there reaches all four.
 */
#include "src/experience/experience_content.h"

#include "engine/content/type_builder.h"

namespace lumora {

void ExperienceContent::Describe(engine::TypeBuilder<ExperienceContent>& t) {
  t.base<ExperienceContentBase>();
}

void ExperienceIntro::Describe(engine::TypeBuilder<ExperienceIntro>& t) {
  t.base<ExperienceContentBase>();
}

void ExperienceLesson::Describe(engine::TypeBuilder<ExperienceLesson>& t) {
  t.base<ExperienceContentBase>();
}

void ExperienceLens::Describe(engine::TypeBuilder<ExperienceLens>& t) {
  t.base<ExperienceContentBase>();
}

}  // namespace lumora
