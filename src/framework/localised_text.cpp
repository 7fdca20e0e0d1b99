/*
 * Fills a UI or world text element with the copy for its key, in a font that suits the locale.
 * Awake finds the element, saves its font, subscribes to OnChange and runs UpdateContent once, as
 * the event does not fire for the locale already in use.
 */
#include "src/framework/localised_text.h"

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/framework/locale_manager.h"

namespace lumora {

void LocalisedText::Awake() {
  textObjectGUI = GetComponent<engine::Text>();
  if (!textObjectGUI) {
    isGui = false;
    textObject = GetComponent<engine::WorldText>();
  }
  if (isGui && textObjectGUI) regularFontAsset = textObjectGUI->style.font;
  if (!isGui && textObject) regularFontAsset = textObject->style.font;

  // Without the registry (a scene opened on its own) the authored words stay.
  LocaleManager* locale = LocaleManager::Find(world());
  if (!locale) return;
  Listen(locale->OnChange, [this] { UpdateContent(); });
  UpdateContent();
}

void LocalisedText::UpdateContent() {
  LocaleManager* locale = LocaleManager::Find(world());
  if (!locale) return;
  engine::Ref<engine::Font> font = locale->FontForLocale();
  // Languages such as French have no font of their own in the manager, so leaving Japanese brings
  // back the saved one.
  if (!font) font = regularFontAsset;
  engine::TextStyle* style = isGui ? (textObjectGUI ? &textObjectGUI->style : nullptr)
                                   : (textObject ? &textObject->style : nullptr);
  if (style) style->font = font;

  // The font is already applied here, so an empty key affects only the words, which stay as they
  // were.
  if (key.empty()) {
    world().log().Error(NO_KEY_ERROR + sceneObject().name());
  } else {
    const std::string copy = locale->GetLocalisedString(key);
    if (isGui && textObjectGUI) textObjectGUI->text = copy;
    if (!isGui && textObject) textObject->text = copy;
  }
  // Raised after an empty key too, so listeners cannot take it as proof that the words changed.
  OnContentUpdated.Raise();
}

void LocalisedText::Describe(engine::TypeBuilder<LocalisedText>& t) {
  t.field("key", &LocalisedText::key)
      .field("textObjectGUI", &LocalisedText::textObjectGUI)
      .field("textObject", &LocalisedText::textObject)
      .field("isGui", &LocalisedText::isGui)
      .field("regularFontAsset", &LocalisedText::regularFontAsset)
      .method("UpdateContent", &LocalisedText::UpdateContent);
}

}  // namespace lumora
