#include "platform/render/text_language.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"

namespace lumora::platform {
namespace {

TEST(TextLanguageTest, FontNameThenScriptThenCopyLanguageForHanAlone) {
  engine::Font japanese;
  japanese.fontName = "Noto Sans CJK JP";
  engine::Font korean;
  korean.path = "/fonts/NotoSansKR-Regular.otf";
  engine::Font latin;
  latin.fontName = "Noto Sans";
  struct Case {
    const engine::Font* font;
    const char* text;
    const char* copyLanguage;
    const char* expected;
  };
  const Case cases[] = {
      // A font that names its language wins over the text and the copy language.
      {&japanese, "韓国", "zh", "ja"},
      {&korean, "Hello", "", "ko"},
      // Kana or Hangul in the text say which language it is.
      {nullptr, "ドイツ", "zh", "ja"},
      {&latin, "한국", "ja", "ko"},
      // Han characters alone are written alike in three languages: the copy language decides.
      {nullptr, "韓国", "ja", "ja"},
      {&latin, "韩国", "zh", "zh"},
      {nullptr, "韓國", "ko", "ko"},
      {nullptr, "韓国", "", "zh-Hans"},
      {nullptr, "韓国", "fr", "zh-Hans"},
      {nullptr, "नमस्ते", "ja", "hi"},
      {nullptr, "Bonjour", "ja", "en"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextLanguageFor(c.font, c.text, c.copyLanguage), c.expected)
        << c.text << " in " << c.copyLanguage;
  }
}

}  // namespace
}  // namespace lumora::platform
