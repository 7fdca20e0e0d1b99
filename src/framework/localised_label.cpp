/*
 * Switches a text element's font when the locale changes and leaves its words alone. Awake saves
 * the element's authored font, subscribes to OnChange and applies the current locale at once;
 * UpdateContent repeats that choice on each change. The locale manager is looked up again on every
 * update, so no pointer to it is kept.
 */
#include "src/framework/localised_label.h"

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/framework/locale_manager.h"

namespace lumora {

void LocalisedLabel::Awake() {
  textObject = GetComponent<engine::Text>();
  // Has to come before the first UpdateContent, which overwrites the style's font. Without the
  // saved copy, going from Japanese back to English could not restore it.
  if (textObject) regularFontAsset = textObject->style.font;
  LocaleManager* locale = LocaleManager::Find(world());
  if (!locale) return;
  Listen(locale->OnChange, [this] { UpdateContent(); });
  UpdateContent();
}

void LocalisedLabel::UpdateContent() {
  LocaleManager* locale = LocaleManager::Find(world());
  if (!locale || !textObject) return;
  using Locales = LocaleManager::Locales;
  engine::Ref<engine::Font> own;
  switch (locale->Locale()) {
    case Locales::ZH:
      own = chineseFontAsset;
      break;
    case Locales::JP:
      own = japaneseFontAsset;
      break;
    case Locales::KO:
      own = koreanFontAsset;
      break;
    default:
      textObject->style.font = regularFontAsset;
      return;
  }
  textObject->style.font = own ? own : locale->FontForLocale();
}

void LocalisedLabel::Describe(engine::TypeBuilder<LocalisedLabel>& t) {
  t.field("textObject", &LocalisedLabel::textObject)
      .field("regularFontAsset", &LocalisedLabel::regularFontAsset)
      .field("chineseFontAsset", &LocalisedLabel::chineseFontAsset)
      .field("japaneseFontAsset", &LocalisedLabel::japaneseFontAsset)
      .field("koreanFontAsset", &LocalisedLabel::koreanFontAsset)
      .method("UpdateContent", &LocalisedLabel::UpdateContent);
}

}  // namespace lumora
