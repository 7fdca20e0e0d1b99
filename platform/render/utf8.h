#pragma once

#include <string>
#include <string_view>

namespace lumora::platform {

// Decodes UTF-8; every malformed sequence (stray continuation, truncation, overlong form,
// surrogate, beyond U+10FFFF) becomes one U+FFFD, and decoding carries on after it.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace lumora::platform
