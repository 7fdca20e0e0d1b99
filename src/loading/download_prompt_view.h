#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A confirmation before a download: shows its size and loads on the button. Something
// already cached loads at once without asking.
class DownloadPromptView : public engine::Component {
 public:
  using Loader = std::function<void(const std::string&)>;
  static void Describe(engine::TypeBuilder<DownloadPromptView>& t);

  engine::Ref<engine::SceneObject> downloadPromptView;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Button> downloadButton;
  std::string promptCopy;  // "{0}" is the size; a backslash and n make a line break

  void Awake() override { HideDownloadPromptView(); }
  void CheckDownload(Loader loadAddressable, std::string address);
  void ShowDownloadPromptView(std::int64_t fileSize);
  void HideDownloadPromptView();
  void LoadAddressable(const Loader& loadAddressable, const std::string& address);
  std::string FormatDescription(std::int64_t fileSize) const;

 private:
  engine::Routine RoutineCheckDownload(Loader loadAddressable, std::string address);
};

}  // namespace lumora
