#pragma once

#include <string>

namespace lumora::engine {

// The language the app shows its copy in ("ja", "zh", "ko", "en", ...; empty until the app says),
// kept as world.Global<CopyLanguage>(). The renderer shapes a text whose font names no language
// in it wherever the text's own characters leave the choice open: Han characters alone are
// written the same in Chinese, Japanese and Korean copy but drawn with different forms.
struct CopyLanguage {
  std::string code;
};

}  // namespace lumora::engine
