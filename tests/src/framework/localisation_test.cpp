/*
 * Follows a change of language from the LocaleManager to the texts on screen. The fixture places
 * the manager under a Managers registry, where texts find it, and gives it copy and fonts.
 * Changing the language raises OnChange, and subscribed LocalisedText and LocalisedLabel
 * components then update their words, their font or both. The tests cover how codes map to
 * languages, lookups without copy, font swapping and unsubscribing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/ui/copy_language.h"
#include "src/framework/locale_manager.h"
#include "src/framework/localised_label.h"
#include "src/framework/localised_text.h"
#include "src/framework/managers.h"

namespace lumora {
namespace {

using engine::Font;
using engine::FrameRunner;
using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using Locales = LocaleManager::Locales;

constexpr const char* kLocaleCopy = R"({"data":{
  "GREETING":{"en":"Hello","ja":"こんにちは","fr":"Bonjour","es":"Hola","ko":"안녕하세요",
              "zh":"你好","hi":"नमस्ते"},
  "EN_ONLY":{"en":"Only English"}
}})";

// registry (Managers) └─ data └─ locale (LocaleManager), with the CJK fonts set.
class LocalisationTest : public ::testing::Test {
 protected:
  // The members declared below are already initialised when this body runs, so world can be used
  // here. Each test starts in English with the copy loaded.
  LocalisationTest() {
    SceneObject& registry = world.CreateObject("registry");
    registry.AddComponent<Managers>();
    SceneObject& data = world.CreateObject("data", &registry);
    locale = &world.CreateObject("locale", &data).AddComponent<LocaleManager>();
    locale->chineseFontAsset = &world.assets().Create<Font>("zh-font");
    locale->japaneseFontAsset = &world.assets().Create<Font>("ja-font");
    locale->koreanFontAsset = &world.assets().Create<Font>("ko-font");
    locale->SetData(kLocaleCopy);
  }

  // A UI text carrying `font`, with a LocalisedText for `key` added after it.
  LocalisedText& MakeText(const std::string& key, Font* font = nullptr) {
    SceneObject& object = world.CreateObject("text-" + key);
    // Inactive until the font and key are set, because the component reads both when it wakes: the
    // key for its words, the font as the one to return to later.
    object.SetActive(false);
    object.AddComponent<engine::Text>().style.font = font;
    auto& localised = object.AddComponent<LocalisedText>();
    localised.key = key;
    object.SetActive(true);
    return localised;
  }
  // Reads the UI text, so it suits objects from MakeText but not those with a world text.
  std::string Shown(LocalisedText& t) { return t.textObjectGUI->text; }
  Font* FontOf(LocalisedText& t) { return t.textObjectGUI->style.font.Get(); }

  FrameRunner runner;
  engine::World& world = runner.world();
  LocaleManager* locale = nullptr;
  Font& regular = world.assets().Create<Font>("regular");
};

// Several codes lead to one language, such as kr and ko. Matching is case-sensitive, so KR counts
// as unknown and leaves English in place.
TEST_F(LocalisationTest, CountryCodesMapExactlyAndUnknownCodesKeepTheLanguage) {
  struct Case {
    const char* code;
    Locales expected;
    const char* name;
  };
  const Case cases[] = {
      {"kr", Locales::KO, "ko"}, {"ko", Locales::KO, "ko"}, {"cz", Locales::ZH, "zh"},
      {"cn", Locales::ZH, "zh"}, {"zh", Locales::ZH, "zh"}, {"ff", Locales::FR, "fr"},
      {"fr", Locales::FR, "fr"}, {"jp", Locales::JP, "ja"}, {"ja", Locales::JP, "ja"},
      {"es", Locales::ES, "es"}, {"hi", Locales::HI, "hi"}, {"en", Locales::EN, "en"},
      {"de", Locales::EN, "en"}, {"EN", Locales::EN, "en"}, {"KR", Locales::EN, "en"},
      {"", Locales::EN, "en"},
  };
  for (const Case& c : cases) {
    // A new world for each case, so the language starts as English and nothing carries over from
    // the case before.
    FrameRunner fresh;
    SceneObject& object = fresh.world().CreateObject("locale");
    LocaleManager& m = object.AddComponent<LocaleManager>();
    m.SetLocaleFromCountryCodeString(c.code);
    EXPECT_EQ(m.Locale(), c.expected) << c.code;
    EXPECT_EQ(m.localeNameString(), c.name) << c.code;
  }
}

// Of the four calls one counts: en is already current, de is unknown, jp switches to Japanese, and
// ja names that same language again.
TEST_F(LocalisationTest, OnChangeOnlyWhenTheLanguageActuallyChanges) {
  int changes = 0;
  locale->OnChange.Add([&] { ++changes; });
  locale->SetLocaleFromCountryCodeString("en");
  EXPECT_EQ(changes, 0);
  locale->SetLocaleFromCountryCodeString("de");
  EXPECT_EQ(changes, 0);
  locale->SetLocaleFromCountryCodeString("jp");
  locale->SetLocaleFromCountryCodeString("ja");
  EXPECT_EQ(changes, 1);
  // A value outside the enum is named as English.
  EXPECT_EQ(LocaleManager::GetLocaleNameString(static_cast<Locales>(42)), "en");
}

// The renderer draws Han-only texts no LocalisedText touches (carousel titles, toasts) in the
// forms of the language the world records.
TEST_F(LocalisationTest, TheWorldKnowsTheCopyLanguage) {
  auto code = [&] { return world.Global<engine::CopyLanguage>().code; };
  locale->ChangeLocale(Locales::JP);
  EXPECT_EQ(code(), "ja");
  // What gets recorded is the language's own name, ko, and not the code passed in.
  locale->SetLocaleFromCountryCodeString("kr");
  EXPECT_EQ(code(), "ko");
  locale->ChangeLocale(Locales::EN);
  EXPECT_EQ(code(), "en");
}

TEST_F(LocalisationTest, LookupHasNoFallbackAndReportsUnloadedCopy) {
  EXPECT_EQ(locale->GetLocalisedString("GREETING"), "Hello");
  locale->ChangeLocale(Locales::JP);
  EXPECT_EQ(locale->GetLocalisedString("GREETING"), "こんにちは");
  // A key without Japanese copy gives an empty string, just like an unknown key, and not the
  // English words.
  EXPECT_EQ(locale->GetLocalisedString("EN_ONLY"), "");
  EXPECT_EQ(locale->GetLocalisedString("MISSING"), "");

  // This manager was never given copy, so it answers with a fixed placeholder.
  LocaleManager& unloaded = world.CreateObject("other").AddComponent<LocaleManager>();
  EXPECT_EQ(unloaded.GetLocalisedString("GREETING"), "UNLOADED LOCALISED TEXT");
  // Malformed copy still counts as loaded, so the placeholder gives way to an empty string.
  unloaded.SetData("{not json");
  EXPECT_TRUE(unloaded.DataLoaded());
  EXPECT_EQ(unloaded.GetLocalisedString("GREETING"), "");
}

TEST_F(LocalisationTest, TextFollowsLanguageAndFont) {
  LocalisedText& text = MakeText("GREETING", &regular);
  EXPECT_EQ(Shown(text), "Hello");
  EXPECT_EQ(FontOf(text), &regular);

  // Attached after the first fill, so the count covers just the six switches below, each to a
  // different language.
  int updates = 0;
  text.OnContentUpdated.Add([&] { ++updates; });
  struct Case {
    const char* code;
    const char* copy;
    const char* font;
  };
  const Case cases[] = {
      {"kr", "안녕하세요", "ko-font"}, {"cz", "你好", "zh-font"}, {"jp", "こんにちは", "ja-font"},
      {"hi", "नमस्ते", "regular"},       {"es", "Hola", "regular"}, {"ff", "Bonjour", "regular"},
  };
  // The order matters for fonts: Hindi follows Japanese, so the text must go back to its own font
  // instead of keeping the Japanese one.
  for (const Case& c : cases) {
    locale->SetLocaleFromCountryCodeString(c.code);
    EXPECT_EQ(Shown(text), c.copy) << c.code;
    EXPECT_EQ(FontOf(text)->name(), c.font) << c.code;
  }
  EXPECT_EQ(updates, 6);

  // Created later, a text picks up the current language at once.
  LocalisedText& late = MakeText("EN_ONLY", &regular);
  locale->ChangeLocale(Locales::JP);
  // There is no Japanese copy for this key, so the text is emptied and does not keep its English
  // words.
  EXPECT_EQ(Shown(late), "");
}

TEST_F(LocalisationTest, TextWithoutKeyLogsAndDestroyedTextUnsubscribes) {
  LogCapture logs(world.log());
  LocalisedText& text = MakeText("");
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "NO KEY FOUND ON LOCALISED TEXT:: text-"));
  // A text without a key still subscribes, and so has a subscription to give up when it is
  // destroyed.
  EXPECT_EQ(locale->OnChange.ListenerCount(), 1u);
  world.Destroy(text.sceneObject());
  // The destruction is carried out in this frame, and the listener goes with it.
  runner.RunFrame();
  EXPECT_EQ(locale->OnChange.ListenerCount(), 0u);
}

// With no UI text on the object the component falls back to the world text, clears isGui and
// writes through textObject.
TEST_F(LocalisationTest, WorldTextIsUsedWhenThereIsNoUiText) {
  SceneObject& object = world.CreateObject("world-text");
  object.SetActive(false);
  object.AddComponent<engine::WorldText>().text = "authored";
  auto& localised = object.AddComponent<LocalisedText>();
  localised.key = "GREETING";
  object.SetActive(true);
  EXPECT_FALSE(localised.isGui);
  EXPECT_EQ(localised.textObject->text, "Hello");
}

// With no Managers in this world there is no locale manager to ask, so the authored words must
// stay and not be blanked or replaced by the placeholder.
TEST(LocalisationWithoutRegistry, TextKeepsItsAuthoredWords) {
  FrameRunner runner;
  SceneObject& object = runner.world().CreateObject("standalone");
  object.SetActive(false);
  object.AddComponent<engine::Text>().text = "authored";
  object.AddComponent<LocalisedText>().key = "GREETING";
  object.SetActive(true);
  EXPECT_EQ(object.GetComponent<engine::Text>()->text, "authored");
}

// A label changes the font and leaves the words alone. It has its own Japanese font but no Korean
// one, so Korean comes from the manager, and French brings back the font it started with.
TEST_F(LocalisationTest, LabelPrefersItsOwnCjkFontAndElseTheManagers) {
  Font& ownJapanese = world.assets().Create<Font>("own-ja");
  SceneObject& object = world.CreateObject("label");
  object.SetActive(false);
  auto& text = object.AddComponent<engine::Text>();
  text.style.font = &regular;
  text.text = "set by code";
  auto& label = object.AddComponent<LocalisedLabel>();
  label.japaneseFontAsset = &ownJapanese;
  object.SetActive(true);

  locale->ChangeLocale(Locales::JP);
  EXPECT_EQ(text.style.font.Get(), &ownJapanese);
  locale->ChangeLocale(Locales::KO);
  EXPECT_EQ(text.style.font->name(), "ko-font");
  locale->ChangeLocale(Locales::FR);
  EXPECT_EQ(text.style.font.Get(), &regular);
  EXPECT_EQ(text.text, "set by code");
}

}  // namespace
}  // namespace lumora
