#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "src/experience/insight_continue_button.h"
#include "src/experience/insight_progress_bar.h"
#include "src/experience/insight_slide.h"
#include "src/framework/data_assets.h"

namespace lumora {

// The lesson: three captioned slides shown one after another while the progress bar fills a
// third per slide, then a closing pause and the continue button (AR devices) or the close
// button. A tap on the slides skips to the next one.
class InsightSlideShow : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<InsightSlideShow>& t);

  engine::Ref<InsightProgressBar> progressBar;
  engine::Ref<InsightContinueButton> continueButton;
  engine::Ref<InsightContinueButton> closeButton;
  engine::Ref<FloatData> tweenSpeed;  // the pause before the first slide and after the bar
  engine::Ref<InsightSlide> slide1;
  engine::Ref<InsightSlide> slide2;
  engine::Ref<InsightSlide> slide3;
  std::string slide1Tag;
  std::string slide2Tag;
  std::string slide3Tag;
  float slide1Duration = 5.0f;
  float slide2Duration = 5.0f;
  float slide3Duration = 5.0f;
  float slide4Duration = 1.0f;  // the closing period
  int current = 1;

  void Awake() override;

  // New captions for the slides (copy keys); an empty key keeps that slide's caption.
  void SetSlideTags(const std::string& tag1, const std::string& tag2, const std::string& tag3);
  void StartSlideShow();
  void StopSlideShow();
  void SkipSlide();
  void CloseExperience();

 private:
  engine::Routine RoutineSequence();
  engine::Routine RoutineShowSlide(int n);
  engine::Routine RoutinePlaySlide(float duration, float base);
  float Pause() const { return tweenSpeed ? tweenSpeed->Value : 0.0f; }
  void SetCaptions();
};

}  // namespace lumora
