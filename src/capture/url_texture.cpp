/*
 * Downloads an address, decodes the body as a picture and hands the texture to a callback. Each
 * way out calls the callback once and then returns, with either a texture or null and a reason.
 */
#include "src/capture/url_texture.h"

#include <cstddef>
#include <span>

#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/render/bitmap_decoder.h"
#include "engine/services/web_requests.h"

namespace lumora {

void LoadTextureFromUrl(engine::World& world, const std::string& url, TextureAnswer onDone) {
  auto* web = engine::GetService<engine::WebRequests>(world);
  if (!web || !engine::GetService<engine::BitmapDecoder>(world)) {
    onDone(nullptr, "no web requests or image decoder");
    return;
  }
  // The completion runs later and uses this pointer, so the world must still exist then.
  engine::World* owner = &world;
  web->Get(url)->OnCompleted([owner, url, onDone = std::move(onDone)](engine::WebRequest& r) {
    if (!r.succeeded()) {
      // A request can fail without an error text of its own; a 404 is then reported as "HTTP 404".
      onDone(nullptr, r.error().empty() ? "HTTP " + std::to_string(r.responseCode()) : r.error());
      return;
    }
    // Looked up again because the service may have gone since the request was made.
    auto* decoder = engine::GetService<engine::BitmapDecoder>(*owner);
    if (!decoder) {
      onDone(nullptr, "no image decoder");
      return;
    }
    const std::string& body = r.body();
    auto decoded = decoder->Decode(
        std::span(reinterpret_cast<const std::byte*>(body.data()), body.size()), url);
    if (!decoded) {
      onDone(nullptr, decoded.error);
      return;
    }
    onDone(std::make_unique<engine::Texture>(std::move(*decoded.bitmap)), {});
  });
}

}  // namespace lumora
