#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/texture.h"
#include "engine/ui/rect.h"
#include "platform/render/atlas_pages.h"
#include "platform/render/font_library.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/sprite_batch.h"
#include "platform/render/text_layout.h"

namespace lumora::engine {
class Camera;
class Canvas;
class Log;
class Material;
class Font;
class SceneObject;
class Sprite;
class Transform;
class Graphic;
class Text;
class World;
class WorldText;
struct TextStyle;
}  // namespace lumora::engine

namespace lumora::platform {

// Draws the canvases of a world: screen-space ones over what the cameras drew, world-space
// ones (and world texts) inside each camera's scene (depth-tested, after its blended
// surfaces). Canvases by
// sorting order, elements in hierarchy order, images and raw images as sprite-batch quads
// (tint, sprite rect, fill, canvas-group alpha) and texts through the glyph atlas. Small,
// unchanging, clamped and filtered textures are copied into the atlas pages beside the
// glyphs, so a screen of sprites and text takes few draw calls.
class UiDrawer {
 public:
  using TextureSource = std::function<const GpuTexture*(const engine::Ref<engine::Texture>&)>;
  // Draws one element's triangles through its material's shader asset, with its texture as
  // _MainTex and the batch's projection.
  using CustomDraw =
      std::function<void(const std::vector<SpriteVertex>&, const std::vector<std::uint16_t>&,
                         const GpuTexture*, const engine::Material&,
                         const engine::Matrix4x4& projection, bool depthTest, engine::Log& log)>;

  // Text needs the system fonts; without them texts are skipped and *fontError says why.
  static std::unique_ptr<UiDrawer> Create(std::string* error, std::string* fontError);

  // The screen-space canvases into the bound target, which is `width` x `height` pixels.
  void DrawScreenSpace(engine::World& world, int width, int height, const TextureSource& textures);
  // The world-space canvases a camera sees (by the canvas object's layer), with its
  // view-projection, into the bound target.
  void DrawWorldSpace(engine::World& world, const engine::Matrix4x4& viewProjection,
                      const std::function<bool(const engine::SceneObject&)>& visible,
                      const TextureSource& textures);
  // The screen-space-camera canvases whose world camera is `camera`, on their plane in front
  // of it, depth-tested against its scene, into the bound target.
  void DrawCameraCanvases(engine::World& world, const engine::Camera& camera,
                          const TextureSource& textures);
  // Elements with a shader-asset material draw through this; without it they draw plain.
  void SetCustomDraw(CustomDraw draw) { customDraw_ = std::move(draw); }
  // Quads and draw calls of the last Draw.
  int drawCalls() const { return batch_->drawCalls(); }

 private:
  struct CachedText {
    engine::Ref<engine::Component> owner;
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
  void DrawTree(engine::Canvas& canvas, const TextureSource& textures);
  void DrawGraphic(engine::Graphic& graphic, const TextureSource& textures);
  // Nine quads: the corners unstretched, the edges stretched along, the centre both ways.
  void DrawSliced(const engine::Sprite& sprite, const SpriteQuad& whole, const GpuTexture* texture,
                  const engine::Transform& transform, engine::Rect area);
  void DrawText(engine::Text& text, float alpha);
  void DrawWorldText(engine::WorldText& text);
  // The layout of `owner`'s text, made again only when something it depends on changed.
  const TextLayout& Layout(engine::Component& owner, const std::string& text,
                           const engine::TextStyle& style, int pixelSize, float boxWidth,
                           float boxHeight, bool wrap);
  FontChain FacesFor(const engine::Font* font, const std::string& language);

  std::unique_ptr<SpriteBatch> batch_;
  CustomDraw customDraw_;
  engine::Log* log_ = nullptr;  // the drawn world's, while it is drawn
  std::vector<SpriteVertex> customVertices_;
  std::vector<std::uint16_t> customIndices_;
  // World space to the batch's space while a tree is drawn: the identity for screen-space
  // canvases (their world space is screen pixels), the canvas's inverse for world-space ones.
  engine::Matrix4x4 toBatch_;
  std::unique_ptr<FontLibrary> fonts_;  // null without system fonts
  AtlasPages pages_;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unordered_map<std::uint64_t, Atlased> atlased_;
  std::unordered_map<std::uint64_t, CachedText> texts_;
  std::unordered_map<std::string, int> fontFiles_;  // path -> face, -1 when it failed
};

}  // namespace lumora::platform
