#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "platform/render/atlas_pages.h"
#include "platform/render/font_library.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/sprite_batch.h"
#include "platform/render/text_layout.h"

namespace lumora::engine {
class Font;
class Graphic;
class Text;
class World;
}  // namespace lumora::engine

namespace lumora::platform {

// Draws the screen-space canvases of a world over what the cameras drew: canvases by
// sorting order, elements in hierarchy order, images and raw images as sprite-batch quads
// (tint, sprite rect, fill, canvas-group alpha) and texts through the glyph atlas. Small,
// unchanging, clamped and filtered textures are copied into the atlas pages beside the
// glyphs, so a screen of sprites and text takes few draw calls.
class UiDrawer {
 public:
  using TextureSource = std::function<const GpuTexture*(const engine::Ref<engine::Texture>&)>;

  // Text needs the system fonts; without them texts are skipped and *fontError says why.
  static std::unique_ptr<UiDrawer> Create(std::string* error, std::string* fontError);

  // Into the bound target, which is `width` x `height` screen pixels.
  void Draw(engine::World& world, int width, int height, const TextureSource& textures);
  // Quads and draw calls of the last Draw.
  int drawCalls() const { return batch_->drawCalls(); }

 private:
  struct CachedText {
    engine::Ref<engine::Text> text;
    std::string content;
    std::string font;
    float width = 0, height = 0;
    int pixelSize = 0;
    int alignment = 0;
    float lineSpacing = 0;
    TextLayout layout;
  };

  struct Atlased {
    engine::Ref<engine::Texture> texture;
    std::uint64_t version = 0;
    std::optional<AtlasPages::Region> region;  // none: drawn from its own texture
  };

  UiDrawer(std::unique_ptr<SpriteBatch> batch, std::unique_ptr<FontLibrary> fonts);
  // The texture to draw `texture` with, and `quad`'s uvs moved into the atlas when it is there.
  const GpuTexture* Resolve(const engine::Ref<engine::Texture>& texture, SpriteQuad& quad,
                            const TextureSource& textures);
  void DrawGraphic(engine::Graphic& graphic, const TextureSource& textures);
  void DrawText(engine::Text& text, float alpha);
  FontChain FacesFor(const engine::Font* font, const std::string& text);

  std::unique_ptr<SpriteBatch> batch_;
  std::unique_ptr<FontLibrary> fonts_;  // null without system fonts
  AtlasPages pages_;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unordered_map<std::uint64_t, Atlased> atlased_;
  std::unordered_map<std::uint64_t, CachedText> texts_;
  std::unordered_map<std::string, int> fontFiles_;  // path -> face, -1 when it failed
};

}  // namespace lumora::platform
