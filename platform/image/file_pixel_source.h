#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/texture.h"

namespace lumora::platform {

// A texture's pixel source that keeps an image file's bytes (PNG or JPEG: a fraction of the
// decoded picture) and decodes them again whenever the released picture is asked for.
engine::Texture::PixelSource FilePixelSource(std::vector<std::uint8_t> file);

}  // namespace lumora::platform
