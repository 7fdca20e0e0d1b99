#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Shows the copy of one key on the text element of its object and keeps it in the current
// language (and in that language's font).
class LocalisedText : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<LocalisedText>& t);

  static constexpr const char* NO_KEY_ERROR = "NO KEY FOUND ON LOCALISED TEXT:: ";

  std::string key;
  engine::Ref<engine::Text> textObjectGUI;
  engine::Ref<engine::WorldText> textObject;
  bool isGui = true;
  engine::Ref<engine::Font> regularFontAsset;
  engine::Event<> OnContentUpdated;

  void UpdateContent();

  void Awake() override;
};

}  // namespace lumora
