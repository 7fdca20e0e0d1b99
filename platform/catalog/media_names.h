#pragma once

#include <string_view>

namespace lumora::platform {

// The pictures and sounds a bundle can carry, told by the file name's extension (any case):
// sprites are PNG files, media entries are WAV or Ogg sounds.
bool IsPngName(std::string_view path);
bool IsSoundName(std::string_view path);

}  // namespace lumora::platform
