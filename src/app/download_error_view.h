#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/app/native_bridge_data.h"
#include "src/ui/fade_transition_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The start-up's error panel: shown when the first download or the main scene fails, with a
// retry and a back button whose clicks authored content binds to the handlers below.
// The downloaded copy is not there yet, so its words come from the packaged copy file, in the
// language of the host's start message; without the file or a key the authored words stay.
class DownloadErrorView : public FadeTransitionBase {
 public:
  engine::Event<> OnRetryClicked;
  engine::Event<> OnBackClicked;
  engine::Ref<engine::Button> retryButton;
  engine::Ref<engine::Button> backButton;

  engine::Ref<NativeBridgeData> nativeBridgeData;
  std::string copyFile;  // in the packaged folder
  engine::Ref<engine::Text> titleLabel, retryLabel, backLabel;
  std::string titleKey, retryKey, backKey;

  void Show(std::function<void()> onComplete = {}) override;
  void HandleRetryClicked();
  void HandleBackClicked();

  static void Describe(engine::TypeBuilder<DownloadErrorView>& t);

 private:
  void ShowCopy();
};

}  // namespace lumora
