#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/tween/ease.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A panel that shows and hides itself with an animation. Every show or hide starts from the
// pose where the last one stopped and takes the full tweenSpeed; starting one stops the other
// without its completion.
class TransitionBase : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<TransitionBase>& t);

  engine::Event<> OnObjectVisible;
  engine::Event<> OnObjectHidden;
  engine::Ref<FloatData> tweenSpeed;
  engine::Ref<EaseData> tweenEase;

  // Puts the panel in its hidden pose at creation, without animation.
  void Awake() override { Reset(); }
  virtual void Reset() {}
  virtual void Show(std::function<void()> onComplete = {});
  virtual void Hide(std::function<void()> onComplete = {});
  virtual void KillAll() {}

  void DispatchOnObjectVisible();
  void DispatchOnObjectHidden();

 protected:
  float Duration() const { return tweenSpeed ? tweenSpeed->Value : 0.0f; }
  engine::Ease EaseOf() const { return tweenEase ? tweenEase->Value : engine::Ease::OutQuad; }
  // The completion of a show: runs `before`, raises OnObjectVisible, then calls onComplete;
  // nothing runs if this panel has been destroyed meanwhile.
  std::function<void()> ShownThen(std::function<void()> onComplete,
                                  std::function<void()> before = {});
  std::function<void()> HiddenThen(std::function<void()> onComplete,
                                   std::function<void()> before = {});
};

}  // namespace lumora
