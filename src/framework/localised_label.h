#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// For a text element whose words are set by code: only its font follows the language. Its
// own CJK fonts, when set, win over the locale manager's.
class LocalisedLabel : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<LocalisedLabel>& t);

  engine::Ref<engine::Text> textObject;
  engine::Ref<engine::Font> regularFontAsset;
  engine::Ref<engine::Font> chineseFontAsset;
  engine::Ref<engine::Font> japaneseFontAsset;
  engine::Ref<engine::Font> koreanFontAsset;

  void UpdateContent();

  void Awake() override;
};

}  // namespace lumora
