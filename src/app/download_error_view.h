#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "src/ui/fade_transition_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The start-up's error panel: shown when the first download or the main scene fails, with a
// retry and a back button whose clicks authored content binds to the handlers below.
class DownloadErrorView : public FadeTransitionBase {
 public:
  engine::Event<> OnRetryClicked;
  engine::Event<> OnBackClicked;
  engine::Ref<engine::Button> retryButton;
  engine::Ref<engine::Button> backButton;

  void HandleRetryClicked();
  void HandleBackClicked();

  static void Describe(engine::TypeBuilder<DownloadErrorView>& t);
};

}  // namespace lumora
