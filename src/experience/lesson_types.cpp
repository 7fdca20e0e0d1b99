/*
 * Enters the lesson's slide, progress bar, button and slideshow components in the type registry,
 * together with the intro video controller, each under a name equal to its class name.
 */
#include "src/experience/lesson_types.h"

#include "engine/content/type_builder.h"
#include "src/experience/experience_video_controller.h"
#include "src/experience/insight_continue_button.h"
#include "src/experience/insight_progress_bar.h"
#include "src/experience/insight_slide.h"
#include "src/experience/insight_slide_show.h"

namespace lumora {

void RegisterLessonTypes(engine::TypeRegistry& registry) {
  registry.Register<InsightSlide>("InsightSlide");
  registry.Register<InsightProgressBar>("InsightProgressBar");
  registry.Register<InsightContinueButton>("InsightContinueButton");
  registry.Register<InsightSlideShow>("InsightSlideShow");
  registry.Register<ExperienceVideoController>("ExperienceVideoController");
}

}  // namespace lumora
