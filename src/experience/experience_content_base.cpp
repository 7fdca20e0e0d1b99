/*
 * Shows and hides a panel, starting hidden from Awake. ShowContent activates the content and
 * tweens the canvas group's alpha, while ShowContentWithDelay activates the content from a
 * routine. Each of these calls first stops the routines still pending, so the latest call wins.
 */
#include "src/experience/experience_content_base.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/tween/tween_engine.h"
#include "engine/tween/ui_tweens.h"

namespace lumora {

void ExperienceContentBase::Awake() { HideContent(); }

void ExperienceContentBase::StopFades() {
  if (canvasGroup) world().Global<engine::TweenEngine>().Kill(canvasGroup.Get());
}

void ExperienceContentBase::ShowContent() {
  StopAllRoutines();
  engine::SetActiveIfSet(content, true);
  if (!canvasGroup) return;
  StopFades();
  // Reset only after the old fade is killed, which could otherwise write its own alpha over this
  // one.
  canvasGroup->alpha = 0.0f;
  // Without tweenSpeed the duration is 0, but showDelay still applies: at 2, the content is active
  // for two seconds before its alpha starts to rise.
  engine::DoFade(*canvasGroup, 1.0f, tweenSpeed ? tweenSpeed->Value : 0.0f)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad)
      .SetDelay(showDelay);
}

void ExperienceContentBase::ShowContentWithDelay() {
  StopAllRoutines();
  StartRoutine(RoutineShowAfterDelay());
}

engine::Routine ExperienceContentBase::RoutineShowAfterDelay() {
  co_await engine::WaitForSeconds(showDelay);
  engine::SetActiveIfSet(content, true);
}

void ExperienceContentBase::HideContent() {
  // A delayed show still waiting would otherwise bring the content back after this hide.
  StopAllRoutines();
  engine::SetActiveIfSet(content, false);
  StopFades();
  if (canvasGroup) canvasGroup->alpha = 0.0f;
}

void ExperienceContentBase::Describe(engine::TypeBuilder<ExperienceContentBase>& t) {
  t.field("content", &ExperienceContentBase::content)
      .field("canvasGroup", &ExperienceContentBase::canvasGroup)
      .field("tweenSpeed", &ExperienceContentBase::tweenSpeed)
      .field("tweenEase", &ExperienceContentBase::tweenEase)
      .field("showDelay", &ExperienceContentBase::showDelay)
      .method("ShowContent", &ExperienceContentBase::ShowContent)
      .method("ShowContentWithDelay", &ExperienceContentBase::ShowContentWithDelay)
      .method("HideContent", &ExperienceContentBase::HideContent);
}

}  // namespace lumora
