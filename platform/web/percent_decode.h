#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora::platform {

// Decodes %XX escapes (as in a URL's path); nullopt for a malformed escape or an escaped NUL,
// which no file name may hold.
std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace lumora::platform
