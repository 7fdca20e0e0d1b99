#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A light fader for a canvas group on its own object, without events; it can also fade a
// label out, change its text and fade it back in.
class GroupFader : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<GroupFader>& t);

  engine::Ref<FloatData> tweenTime;
  engine::Ref<EaseData> tweenEase;
  engine::Ref<engine::CanvasGroup> canvasGroup;

  // Finds the group on its object and makes it transparent.
  void Awake() override;
  virtual void Show();
  virtual void Hide();
  // Fades out (taking tweenTime even when already transparent), sets the text, fades in.
  virtual void HideAndShowLabel(engine::Text& label, std::string text);
  virtual void HideAndShow();

 protected:
  engine::TweenHandle FadeTo(float alpha);
  void Stop();
};

}  // namespace lumora
