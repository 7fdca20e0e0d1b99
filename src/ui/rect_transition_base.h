#pragma once

#include "engine/ui/rect_transform.h"
#include "src/ui/transition_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The transitions that move or scale a rectangle; they all stop the tweens of its transform.
class RectTransitionBase : public TransitionBase {
 public:
  static void Describe(engine::TypeBuilder<RectTransitionBase>& t);

  engine::Ref<engine::RectTransform> rectTransform;

  void KillAll() override;
};

// Scales from nothing to maxScale.
class ScaleTransitionBase : public RectTransitionBase {
 public:
  static void Describe(engine::TypeBuilder<ScaleTransitionBase>& t);

  engine::Vector3 maxScale{1, 1, 1};

  void Reset() override;
  void Show(std::function<void()> onComplete = {}) override;
  void Hide(std::function<void()> onComplete = {}) override;
};

// Slides vertically between its authored place and one panel height away: below for slide
// up, above for slide down. Reset records the place and the height.
class SlideTransitionBase : public RectTransitionBase {
 public:
  static void Describe(engine::TypeBuilder<SlideTransitionBase>& t);

  float posY = 0.0f;
  float height = 0.0f;

  void Reset() override;
  void Show(std::function<void()> onComplete = {}) override;
  void Hide(std::function<void()> onComplete = {}) override;

 protected:
  explicit SlideTransitionBase(float side) : side_(side) {}

 private:
  float side_;  // -1 below, +1 above
};

class SlideUpTransitionBase : public SlideTransitionBase {
 public:
  static void Describe(engine::TypeBuilder<SlideUpTransitionBase>& t);

  SlideUpTransitionBase() : SlideTransitionBase(-1.0f) {}
};

class SlideDownTransitionBase : public SlideTransitionBase {
 public:
  static void Describe(engine::TypeBuilder<SlideDownTransitionBase>& t);

  SlideDownTransitionBase() : SlideTransitionBase(1.0f) {}
};

// Waits one and a half screen widths to the right, slides in to local x 0 and leaves one and
// a half screen widths to the left. The width is measured at each reset and each hide, so a
// turned screen is followed.
class SlideRightTransitionBase : public RectTransitionBase {
 public:
  static void Describe(engine::TypeBuilder<SlideRightTransitionBase>& t);

  void Reset() override;
  void Show(std::function<void()> onComplete = {}) override;
  void Hide(std::function<void()> onComplete = {}) override;

 private:
  float OffScreen() const;
};

}  // namespace lumora
