#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/data/user_counter.h"
#include "src/ui/onboarding_page_display.h"
#include "src/ui/permissions.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The first-run walk-through: pages of copy and pictures, a page indicator and one continue
// button. On an AR-capable device the continue on the third page asks for the camera and the
// microphone (once: the "asked" flags decide); otherwise a fourth page follows. Finishing
// leaves the onboarding state.
class Onboarding : public engine::Component {
 public:
  // Pages sit this far apart on the copy strip.
  static constexpr float kPageWidth = 750.0f;

  engine::Ref<OnboardingPageDisplay> pageDisplay;
  engine::Ref<engine::RectTransform> copyPanel;
  engine::Ref<engine::SceneObject> image0;
  engine::Ref<engine::SceneObject> image1;
  engine::Ref<engine::SceneObject> image2;
  engine::Ref<engine::SceneObject> page0;
  engine::Ref<engine::SceneObject> page1;
  engine::Ref<engine::SceneObject> page2;
  engine::Ref<engine::SceneObject> page3;
  engine::Ref<engine::SceneObject> copyAR;
  engine::Ref<engine::SceneObject> copyNoAR;
  engine::Ref<engine::SceneObject> notNowButton;
  engine::Ref<engine::Text> continueButtonText;
  engine::Ref<UserCounter> userCounter;
  std::string continueCopyTag1;
  std::string continueCopyTag2;
  std::string continueCopyTag3;
  std::string continueCopyTag2NoAR;
  int curPage = 0;
  engine::Ref<Permissions> permissions;

  void ContinueClicked();
  void HandleARDetectionStatusChange();
  void HandlePermissionsComplete();
  void FinishOnboarding();
  void GoBack();
  int GetCurrentPage() const { return curPage; }
  void UpdatePageDisplay();

  void Start() override;

  static void Describe(engine::TypeBuilder<Onboarding>& t);

 private:
  engine::EventToken permissionsToken_;
};

}  // namespace lumora
