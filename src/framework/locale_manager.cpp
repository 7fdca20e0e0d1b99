/*
 * Turns a host language code into a locale, and a locale with a key into copy and a font. A code
 * is matched in kCodes, ChangeLocale stores the locale with its two-letter name, and lookups use
 * that name to index the JSON tree kept by SetData. Only ChangeLocale raises OnChange here, so
 * copy loaded after a change reaches the screen only when something else updates the texts.
 */
#include "src/framework/locale_manager.h"

#include "engine/content/type_builder.h"

#include <array>
#include <optional>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/copy_language.h"
#include "src/framework/managers.h"

namespace lumora {

namespace {

using Locales = LocaleManager::Locales;

// Several codes can share a locale: "ja" and "jp" both give JP. The array size must equal the
// number of rows, as a spare entry would hold an empty code paired with EN and so match an empty
// input.
constexpr std::array<std::pair<std::string_view, Locales>, 12> kCodes{{
    {"en", Locales::EN},
    {"ja", Locales::JP},
    {"jp", Locales::JP},
    {"fr", Locales::FR},
    {"ff", Locales::FR},
    {"es", Locales::ES},
    {"ko", Locales::KO},
    {"kr", Locales::KO},
    {"zh", Locales::ZH},
    {"cn", Locales::ZH},
    {"cz", Locales::ZH},
    {"hi", Locales::HI},
}};

// The locale a start message's country code names; none for a code the app does not know.
std::optional<Locales> LocaleFor(std::string_view countryCode) {
  for (const auto& [code, value] : kCodes) {
    if (code == countryCode) return value;
  }
  return std::nullopt;
}

}  // namespace

LocaleManager* LocaleManager::Find(engine::World& world) {
  Managers* registry = Managers::instance(world);
  if (!registry) return nullptr;
  return registry->sceneObject().GetComponentInChildren<LocaleManager>(true);
}

void LocaleManager::SetData(std::string_view jsonDataString) {
  // A copy file that does not parse gives a null tree: every lookup then reads empty.
  data_ = engine::JsonDocument::Parse(jsonDataString).root();
  // Set even when parsing fails, so lookups then return empty text and no longer UNLOADED_TEXT.
  dataLoaded_ = true;
}

void LocaleManager::SetLocaleFromCountryCodeString(std::string_view countryCode) {
  if (const std::optional<Locales> locale = LocaleFor(countryCode)) ChangeLocale(*locale);
}

std::string LocaleManager::CopyLanguageFor(std::string_view countryCode) {
  // Unlike SetLocaleFromCountryCodeString, this gives an answer for an unknown code: "kr" becomes
  // "ko", while "de" becomes "en".
  return GetLocaleNameString(LocaleFor(countryCode).value_or(Locales::EN));
}

void LocaleManager::ChangeLocale(Locales newLocale) {
  // The starting locale is EN, so a first change to EN raises nothing; listeners have to apply the
  // current locale themselves when they subscribe.
  if (newLocale == locale_) return;
  locale_ = newLocale;
  localeNameString_ = GetLocaleNameString(newLocale);
  // Texts that never take a font from here are still drawn in this language's forms.
  world().Global<engine::CopyLanguage>().code = localeNameString_;
  // Raised last, because listeners read the new locale and its copy back from this object.
  OnChange.Raise();
}

std::string LocaleManager::GetLocaleNameString(Locales value) {
  switch (value) {
    case Locales::JP:
      return "ja";
    case Locales::FR:
      return "fr";
    case Locales::ES:
      return "es";
    case Locales::KO:
      return "ko";
    case Locales::ZH:
      return "zh";
    case Locales::HI:
      return "hi";
    default:
      return "en";
  }
}

std::string LocaleManager::GetLocalisedString(std::string_view key) const {
  if (!dataLoaded_) return UNLOADED_TEXT;
  // For the key "title" in French this reads "data", then "title", then "fr".
  return data_["data"][key][localeNameString_].AsString();
}

engine::Ref<engine::Font> LocaleManager::FontForLocale() const {
  switch (locale_) {
    case Locales::ZH:
      return chineseFontAsset;
    case Locales::JP:
      return japaneseFontAsset;
    case Locales::KO:
      return koreanFontAsset;
    default:
      return {};
  }
}

void LocaleManager::Describe(engine::TypeBuilder<LocaleManager>& t) {
  t.field("regularFontAsset", &LocaleManager::regularFontAsset)
      .field("chineseFontAsset", &LocaleManager::chineseFontAsset)
      .field("japaneseFontAsset", &LocaleManager::japaneseFontAsset)
      .field("koreanFontAsset", &LocaleManager::koreanFontAsset)
      .method("ChangeLocale", &LocaleManager::ChangeLocale);
}

}  // namespace lumora
