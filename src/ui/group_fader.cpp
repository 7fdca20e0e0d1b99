/*
 * Runs one fade at a time on a canvas group. Each public fade first kills what is running on the
 * group and then starts a new tween through FadeTo. The two hide-and-show methods chain Show from
 * the completion of their fade-out.
 */
#include "src/ui/group_fader.h"

#include "engine/content/type_builder.h"

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"

namespace lumora {

void GroupFader::Awake() {
  canvasGroup = GetComponent<engine::CanvasGroup>();
  if (canvasGroup) canvasGroup->alpha = 0.0f;
}

void GroupFader::Stop() {
  if (canvasGroup) world().Global<engine::TweenEngine>().Kill(canvasGroup.Get());
}

engine::TweenHandle GroupFader::FadeTo(float alpha) {
  if (!canvasGroup) return {};
  // A missing time asset gives a duration of 0 and a missing ease asset gives OutQuad, so both are
  // optional.
  return engine::DoFade(*canvasGroup, alpha, tweenTime ? tweenTime->Value : 0.0f)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad);
}

void GroupFader::Show() {
  Stop();
  FadeTo(1.0f);
}

void GroupFader::Hide() {
  Stop();
  FadeTo(0.0f);
}

void GroupFader::HideAndShowLabel(engine::Text& label, std::string text) {
  Stop();
  // Fader and label are each checked when the fade-out ends, since either may be gone by then. A
  // lost label skips only the text change; the group still fades back in.
  engine::Ref<GroupFader> self(this);
  engine::Ref<engine::Text> target(label);
  FadeTo(0.0f).OnComplete([self, target, text = std::move(text)] {
    if (!self) return;
    if (target) target->text = text;
    self->Show();
  });
}

void GroupFader::HideAndShow() {
  // Stopped first as well: a fade left running would fight the fade-out.
  Stop();
  engine::Ref<GroupFader> self(this);
  FadeTo(0.0f).OnComplete([self] {
    if (self) self->Show();
  });
}

void GroupFader::Describe(engine::TypeBuilder<GroupFader>& t) {
  t.field("tweenTime", &GroupFader::tweenTime)
      .field("tweenEase", &GroupFader::tweenEase)
      .field("canvasGroup", &GroupFader::canvasGroup)
      .method("Show", &GroupFader::Show)
      .method("Hide", &GroupFader::Hide)
      .method("HideAndShow", &GroupFader::HideAndShow);
}

}  // namespace lumora
