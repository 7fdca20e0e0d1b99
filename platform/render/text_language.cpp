/*
 * Picks a language tag by trying the font's name and path first, then the text's characters, then
 * the copy language for Han text.
 */
#include "platform/render/text_language.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/text.h"
#include "platform/render/utf8.h"

namespace lumora::platform {
namespace {

bool Contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

std::string NamedLanguage(const engine::Font& font) {
  std::string name = font.fontName + " " + font.path;
  // Upper-casing makes the tests below ignore case; the unsigned char parameter keeps bytes above
  // 127 valid for toupper.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (Contains(name, "KR") || Contains(name, "KOREAN")) return "ko";
  if (Contains(name, "TC") || Contains(name, "HANT")) return "zh-Hant";
  if (Contains(name, "SC") || Contains(name, "CHINESE") || Contains(name, "HANS")) return "zh-Hans";
  if (Contains(name, "JP") || Contains(name, "JAPANESE")) return "ja";
  return {};
}

}  // namespace

std::string TextLanguageFor(const engine::Font* font, std::string_view text,
                            std::string_view copyLanguage) {
  if (font) {
    if (std::string named = NamedLanguage(*font); !named.empty()) return named;
  }
  bool han = false, devanagari = false;
  // Hangul and kana settle the answer at once, but Han is only noted, since Japanese mixes it with
  // kana: U+6F22 sets han, then a following U+304B returns "ja".
  for (char32_t cp : DecodeUtf8(text)) {
    if ((cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF)) return "ko";
    if (cp >= 0x3040 && cp <= 0x30FF) return "ja";
    han = han || (cp >= 0x4E00 && cp <= 0x9FFF);
    devanagari = devanagari || (cp >= 0x0900 && cp <= 0x097F);
  }
  if (han) {
    const bool cjkCopy = copyLanguage.starts_with("ja") || copyLanguage.starts_with("ko") ||
                         copyLanguage.starts_with("zh");
    // The whole tag is kept, so "zh-Hant" stays traditional.
    return cjkCopy ? std::string(copyLanguage) : "zh-Hans";
  }
  return devanagari ? "hi" : "en";
}

}  // namespace lumora::platform
