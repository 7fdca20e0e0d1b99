#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/json/json_node.h"
#include "engine/ui/text.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Holds the copy file and the current language, answers copy lookups by key and tells the
// texts on screen when the language changes. Lives under the data manager.
class LocaleManager : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<LocaleManager>& t);

  enum class Locales { EN = 0, JP = 1, FR = 2, ES = 3, KO = 4, ZH = 5, HI = 6 };

  static constexpr const char* UNLOADED_TEXT = "UNLOADED LOCALISED TEXT";

  engine::Ref<engine::Font> regularFontAsset;
  engine::Ref<engine::Font> chineseFontAsset;
  engine::Ref<engine::Font> japaneseFontAsset;
  engine::Ref<engine::Font> koreanFontAsset;

  engine::Event<> OnChange;
  // Kept for listeners that subscribe to it; nothing raises it.
  engine::Event<> OnError;

  // The locale manager of the world's manager registry, or null while there is no registry.
  static LocaleManager* Find(engine::World& world);

  // Keeps the whole copy file. Texts already on screen are not refreshed.
  void SetData(std::string_view jsonDataString);
  // Exact, case-sensitive codes; an unknown code leaves the language as it is.
  void SetLocaleFromCountryCodeString(std::string_view countryCode);
  void ChangeLocale(Locales newLocale);
  static std::string GetLocaleNameString(Locales value);
  // The copy file's language for a host language code (its aliases, such as "jp", too);
  // English for a code it does not know.
  static std::string CopyLanguageFor(std::string_view countryCode);
  // The copy of `key` in the current language; empty when the file lacks either.
  std::string GetLocalisedString(std::string_view key) const;
  // The font for CJK languages, or null when the element's own font applies.
  engine::Ref<engine::Font> FontForLocale() const;

  Locales Locale() const { return locale_; }
  bool DataLoaded() const { return dataLoaded_; }
  const std::string& localeNameString() const { return localeNameString_; }

 private:
  Locales locale_ = Locales::EN;
  std::string localeNameString_ = "en";
  engine::JsonNode data_;
  bool dataLoaded_ = false;
};

}  // namespace lumora
