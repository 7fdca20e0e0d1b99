#include "src/experience/insight_progress_bar.h"

#include <algorithm>

#include "engine/content/type_builder.h"

namespace lumora {

void InsightProgressBar::Awake() {
  SlideUpTransitionBase::Awake();
  ResetProgress();
}

void InsightProgressBar::Update() {
  // A tenth of the way each frame, never less than a minimal step, so the bar always arrives.
  if (progress < targetProgress) progress += std::max(0.1f * (targetProgress - progress), 0.0001f);
  if (bar) bar->SetFillAmount(progress);
}

void InsightProgressBar::ResetProgress() {
  progress = 0.0f;
  targetProgress = 0.0f;
  if (bar) bar->SetFillAmount(0.0f);
}

void InsightProgressBar::SetTarget(float p) { targetProgress = std::clamp(p, 0.0f, 1.0f); }

void InsightProgressBar::Describe(engine::TypeBuilder<InsightProgressBar>& t) {
  t.base<SlideUpTransitionBase>()
      .field("bar", &InsightProgressBar::bar)
      .field("progress", &InsightProgressBar::progress)
      .field("targetProgress", &InsightProgressBar::targetProgress)
      .method("ResetProgress", &InsightProgressBar::ResetProgress);
}

}  // namespace lumora
