#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace lumora::engine {
class World;
}

namespace lumora {

// Fetches a picture by URL and decodes it into a texture. `onDone` runs once, in a later frame
// poll, with the texture or, on a network, HTTP or decoding error, null and the reason. Without
// web requests or a decoder it reports that at once.
using TextureAnswer = std::function<void(std::unique_ptr<engine::Texture>, const std::string&)>;
void LoadTextureFromUrl(engine::World& world, const std::string& url, TextureAnswer onDone);

}  // namespace lumora
