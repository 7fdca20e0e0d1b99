#pragma once

#include <string>
#include <string_view>

namespace lumora::engine {
class Font;
}

namespace lumora::platform {

// The language a text is shaped for, which also picks its CJK face. A font that names one
// ("Noto Sans KR", "...-SC") decides; otherwise the text's script does (Hangul: Korean, kana:
// Japanese, Devanagari: Hindi), and Han characters alone take the app's copy language when that
// is Chinese, Japanese or Korean, simplified Chinese when it is another.
std::string TextLanguageFor(const engine::Font* font, std::string_view text,
                            std::string_view copyLanguage);

}  // namespace lumora::platform
