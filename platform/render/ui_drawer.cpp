/*
 * Walks the canvases of a world and turns their elements into quads for one sprite batch. Each
 * public draw picks its root canvases, sets the log and the matrix into the batch's space, begins
 * the batch, walks the trees and ends it. DrawGraphic then sends an element down one of four
 * paths: text, sliced image, custom shader or plain quad. Text layouts, atlas entries and font
 * faces are cached on the drawer between frames, and DrawScreenSpace drops the layouts and atlas
 * entries whose component or texture is gone.
 */
#include "platform/render/ui_drawer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/copy_language.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "platform/render/text_draw.h"
#include "platform/render/text_language.h"

namespace lumora::platform {
namespace {

using engine::Vector2;
using engine::Vector3;

FillMethod ToFill(engine::Image::FillMethod method) {
  switch (method) {
    case engine::Image::FillMethod::Horizontal:
      return FillMethod::Horizontal;
    case engine::Image::FillMethod::Vertical:
      return FillMethod::Vertical;
    case engine::Image::FillMethod::Radial90:
      return FillMethod::Radial90;
    case engine::Image::FillMethod::Radial180:
      return FillMethod::Radial180;
    case engine::Image::FillMethod::Radial360:
      // Shares the return below the switch, which also catches a value outside the enum.
      break;
  }
  return FillMethod::Radial360;
}

// Corners of `r` (in the element's own space) in the batch's space.
std::array<Vector2, 4> BatchCorners(const engine::Transform& t, engine::Rect r,
                                    const engine::Matrix4x4& toBatch) {
  auto at = [&](float x, float y) {
    return toBatch.MultiplyPoint3x4(t.TransformPoint({x, y, 0})).xy();
  };
  // The order runs round the rect from its (x, y) corner, up the left side first. Taking xy drops
  // any depth an element has relative to the batch's plane.
  return {{at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
           at(r.x + r.width, r.y)}};
}

// The largest rect of the picture's aspect that fits in `r`, centred.
engine::Rect FitAspect(engine::Rect r, float pictureWidth, float pictureHeight) {
  // An empty picture or rect has no usable aspect and would divide by zero below, so the rect
  // comes back as it was.
  if (pictureWidth <= 0 || pictureHeight <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float aspect = pictureWidth / pictureHeight;
  // A 200x100 picture has aspect 2. In a 300x100 rect (3 > 2) it keeps the height, becomes 200
  // wide and moves right by 50; in a 100x100 rect it keeps the width, becomes 50 high and moves up
  // by 25.
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  const float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Rich-text tags (<b>, <color=#fff>, <size=20>, ...) are not styled; they are left out so
// they never show as text.
std::string StripTags(const std::string& text) {
  static constexpr std::string_view kTags[] = {"b", "i", "color", "size", "material", "quad"};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string_view tag(text.data() + i + 1, close - i - 1);
        if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
        // Cutting at '=' leaves the bare name, so "<color=#fff>Hi</color>" becomes "Hi". The match
        // is exact and case-sensitive: "<3>" or "<B>" stays in the text, as does a '<' with no '>'
        // after it.
        tag = tag.substr(0, tag.find('='));
        if (std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags)) {
          // The loop's own increment then steps past the '>'.
          i = close;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

struct Alignment {
  HorizontalAlign horizontal;
  VerticalAlign vertical;
};

// Relies on the anchors being numbered 0 to 8 in rows from the top, each from left to right.
// Anchor 5 gives 5 % 3 = 2, Right, and 5 / 3 = 1, Middle.
Alignment AlignmentOf(engine::TextAnchor anchor) {
  const int a = static_cast<int>(anchor);
  static constexpr HorizontalAlign kH[] = {HorizontalAlign::Left, HorizontalAlign::Center,
                                           HorizontalAlign::Right};
  static constexpr VerticalAlign kV[] = {VerticalAlign::Top, VerticalAlign::Middle,
                                         VerticalAlign::Bottom};
  return {kH[a % 3], kV[a / 3]};
}

}  // namespace

std::unique_ptr<UiDrawer> UiDrawer::Create(std::string* error, std::string* fontError) {
  std::unique_ptr<SpriteBatch> batch = SpriteBatch::Create(error);
  if (!batch) return nullptr;
  std::unique_ptr<FontLibrary> fonts = FontLibrary::Create(fontError);
  // Missing fonts do not fail the creation: fonts_ and atlas_ stay null, and both text methods
  // return early on a null fonts_.
  if (fonts && !fonts->AddSystemFonts(fontError)) fonts.reset();
  return std::unique_ptr<UiDrawer>(new UiDrawer(std::move(batch), std::move(fonts)));
}

UiDrawer::UiDrawer(std::unique_ptr<SpriteBatch> batch, std::unique_ptr<FontLibrary> fonts)
    : batch_(std::move(batch)), fonts_(std::move(fonts)) {
  // atlas_ is declared after fonts_ and pages_, so it is destroyed before the two objects it was
  // built on.
  if (fonts_) atlas_ = std::make_unique<GlyphAtlas>(*fonts_, pages_);
}

namespace {

// Canvases of one kind that are not inside another canvas (nested ones draw with theirs),
// lowest sorting order first.
std::vector<engine::Canvas*> RootCanvases(engine::World& world, bool worldSpace) {
  std::vector<engine::Canvas*> canvases;
  for (engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>()) {
    if (!canvas->isActiveAndEnabled()) continue;
    // True for world-space canvases when those are wanted, and for both screen-space kinds
    // otherwise.
    if ((canvas->renderMode == engine::RenderMode::WorldSpace) != worldSpace) continue;
    const engine::SceneObject* parent = canvas->sceneObject().parent();
    if (parent && parent->GetComponentInParent<engine::Canvas>()) continue;
    canvases.push_back(canvas);
  }
  // Being stable, the sort leaves canvases of equal order as the world listed them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) {
                     return a->sortingOrder < b->sortingOrder;
                   });
  return canvases;
}

}  // namespace

void UiDrawer::DrawScreenSpace(engine::World& world, int width, int height,
                               const TextureSource& textures) {
  // The camera and world passes add to these caches too, and rely on this sweep to remove what has
  // died.
  std::erase_if(texts_, [](const auto& item) { return !item.second.owner; });
  std::erase_if(atlased_, [](const auto& item) { return !item.second.texture; });
  toBatch_ = engine::Matrix4x4::Identity();
  log_ = &world.log();
  // One Begin covers all the canvases, since they share the pixel projection; the other passes
  // need a new one for each canvas.
  batch_->Begin(
      engine::Matrix4x4::PixelSpace(static_cast<float>(width), static_cast<float>(height)));
  for (engine::Canvas* canvas : RootCanvases(world, false)) {
    // A camera's own canvas was drawn inside its scene.
    const engine::Camera* camera = canvas->worldCamera.Get();
    // A camera canvas whose camera is missing or inactive falls through and is drawn here, over
    // the screen.
    if (canvas->renderMode == engine::RenderMode::ScreenSpaceCamera && camera &&
        camera->isActiveAndEnabled()) {
      continue;
    }
    DrawTree(*canvas, textures);
  }
  batch_->End();
}

void UiDrawer::DrawCameraCanvases(engine::World& world, const engine::Camera& camera,
                                  const TextureSource& textures) {
  const engine::Vector2 screen = world.Global<engine::Screen>().size();
  // The scaling below divides by both sizes.
  if (screen.x <= 0 || screen.y <= 0) return;
  log_ = &world.log();
  for (engine::Canvas* canvas : RootCanvases(world, false)) {
    if (canvas->renderMode != engine::RenderMode::ScreenSpaceCamera ||
        canvas->worldCamera.Get() != &camera || !camera.CanSee(canvas->sceneObject())) {
      continue;
    }
    // The canvas's space is screen pixels; they map onto the camera's view at the plane.
    const float d = canvas->planeDistance;
    // Half the view's height at the canvas's plane. An orthographic view is equally high at every
    // distance; a perspective one grows with it, so 60 degrees at distance 10 gives tan(30°) * 10,
    // about 5.77.
    const float halfHeight = camera.orthographic
                                 ? camera.orthographicSize
                                 : std::tan(camera.fieldOfView * engine::kDeg2Rad * 0.5f) * d;
    const float halfWidth = halfHeight * camera.aspect();
    // Scaling applies first, then the shift to the view's bottom-left corner. With a half size of
    // 10 by 5 and a 2000x1000 screen, a pixel is 0.01 units, and pixel (1000, 500) lands at (0, 0,
    // d), the middle of the view.
    const engine::Matrix4x4 canvasToView =
        engine::Matrix4x4::Translation({-halfWidth, -halfHeight, d}) *
        engine::Matrix4x4::Scaling({2 * halfWidth / screen.x, 2 * halfHeight / screen.y, 1});
    toBatch_ = engine::Matrix4x4::Identity();
    batch_->Begin(camera.projectionMatrix() * canvasToView, true);
    DrawTree(*canvas, textures);
    batch_->End();
  }
}

void UiDrawer::DrawWorldSpace(engine::World& world, const engine::Matrix4x4& viewProjection,
                              const std::function<bool(const engine::SceneObject&)>& visible,
                              const TextureSource& textures) {
  log_ = &world.log();
  for (engine::Canvas* canvas : RootCanvases(world, true)) {
    if (!visible(canvas->sceneObject())) continue;
    // Elements are drawn in the canvas's plane: its own space, projected by its placement.
    const engine::Transform& t = canvas->transform();
    const engine::Matrix4x4 model =
        engine::Matrix4x4::Trs(t.position(), t.rotation(), t.lossyScale());
    // Undoing the placement here and putting it back in the projection lets elements reach the
    // batch as flat coordinates in the canvas's plane, however the canvas is turned.
    toBatch_ = model.Inverse();
    batch_->Begin(viewProjection * model, true);
    DrawTree(*canvas, textures);
    batch_->End();
  }
  for (engine::WorldText* text : world.FindObjectsOfType<engine::WorldText>()) {
    if (!text->isActiveAndEnabled() || !visible(text->sceneObject())) continue;
    const engine::Transform& t = text->transform();
    // With this factor DrawWorldText can work in font-size units: at scale 1, an em of size 50 is
    // 0.5 world units. toBatch_ is not set, as that method does not read it.
    const engine::Matrix4x4 model =
        engine::Matrix4x4::Trs(t.position(), t.rotation(), t.lossyScale() * 0.01f);
    batch_->Begin(viewProjection * model, true);
    DrawWorldText(*text);
    batch_->End();
  }
}

void UiDrawer::DrawTree(engine::Canvas& canvas, const TextureSource& textures) {
  // A parent is visited before its children, so their quads are drawn after its own. Several
  // graphics on one object draw in component order.
  canvas.sceneObject().VisitPreOrder(false, [&](const engine::SceneObject& object) {
    for (const auto& component : object.components()) {
      auto* graphic = dynamic_cast<engine::Graphic*>(component.get());
      if (graphic && graphic->isActiveAndEnabled()) DrawGraphic(*graphic, textures);
    }
    return true;
  });
}

void UiDrawer::DrawGraphic(engine::Graphic& graphic, const TextureSource& textures) {
  const float alpha = graphic.EffectiveAlpha();
  if (alpha <= 0.0f) return;
  const auto* rect = graphic.GetComponent<engine::RectTransform>();
  if (!rect) return;
  if (auto* text = dynamic_cast<engine::Text*>(&graphic)) {
    DrawText(*text, alpha);
    return;
  }
  SpriteQuad quad;
  // The effective alpha replaces the colour's own alpha instead of multiplying it.
  quad.color = graphic.color.WithAlpha(alpha);
  const GpuTexture* texture = nullptr;
  engine::Rect area = rect->rect();
  // A custom shader reads the element's own texture coordinates, so its texture stays out
  // of the atlas.
  const engine::Material* custom =
      customDraw_ && log_ && graphic.material && graphic.material->shaderAsset
          ? graphic.material.Get()
          : nullptr;
  // Resolve reads the quad's uvs and may rewrite them for the atlas, so the uvs must be set before
  // this is called.
  auto resolve = [&](const engine::Ref<engine::Texture>& t) {
    return custom ? textures(t) : Resolve(t, quad, textures);
  };
  if (auto* image = dynamic_cast<engine::Image*>(&graphic)) {
    if (const engine::Ref<engine::Sprite> sprite = image->sprite) {
      quad.uvMin = sprite->uvMin();
      quad.uvMax = sprite->uvMax();
      texture = resolve(sprite->texture);
      // Needs a border to slice by; without one the image draws as a single quad. So does a sliced
      // image with a custom shader, which gets one quad over the whole rect. Returning from here
      // also skips the aspect fit.
      if (!custom && image->type == engine::Image::Type::Sliced && !sprite->border.empty()) {
        DrawSliced(*sprite, quad, texture, graphic.transform(), area);
        return;
      }
      if (image->preserveAspect) area = FitAspect(area, sprite->rect.width, sprite->rect.height);
    }
    // Outside the sprite check, so an image without a sprite can be filled as well.
    if (image->type == engine::Image::Type::Filled) {
      quad.fill = {ToFill(image->fillMethod), image->fillAmount(), image->fillOrigin,
                   image->fillClockwise};
    }
  } else if (auto* raw = dynamic_cast<engine::RawImage*>(&graphic)) {
    // These may run past 0 to 1 to repeat or shift the picture; Resolve then keeps the texture out
    // of the atlas.
    quad.uvMin = {raw->uvX, raw->uvY};
    quad.uvMax = {raw->uvX + raw->uvWidth, raw->uvY + raw->uvHeight};
    texture = resolve(raw->texture.As<engine::Texture>());
  }
  quad.corners = BatchCorners(graphic.transform(), area, toBatch_);
  if (custom) {
    // The custom draw takes place between Interrupt and Resume, at the element's own turn in the
    // order, and with the batch's projection and depth setting, so it lines up with its
    // neighbours.
    batch_->Interrupt();
    // AppendTo adds to the vectors, so the last element's data has to go first. They are members
    // so that their storage is reused.
    customVertices_.clear();
    customIndices_.clear();
    quad.AppendTo(customVertices_, customIndices_, texture != nullptr);
    customDraw_(customVertices_, customIndices_, texture, *custom, batch_->projection(),
                batch_->depthTested(), *log_);
    batch_->Resume();
    return;
  }
  batch_->Draw(quad, texture);
}

void UiDrawer::DrawSliced(const engine::Sprite& sprite, const SpriteQuad& whole,
                          const GpuTexture* texture, const engine::Transform& transform,
                          engine::Rect area) {
  // Border pixels take one canvas unit each at 100 pixels per unit; when the rect is too
  // small for both borders of an axis they shrink together.
  const float unitsPerPixel = 100.0f / std::max(sprite.pixelsPerUnit, 1e-3f);
  const engine::SpriteBorder b = sprite.border;
  // At 200 pixels per unit the factor is 0.5, and a 20 pixel border becomes 10 units wide.
  float left = b.left * unitsPerPixel, right = b.right * unitsPerPixel;
  float bottom = b.bottom * unitsPerPixel, top = b.top * unitsPerPixel;
  // Borders of 30 and 10 in a rect 20 wide are halved to 15 and 5. The middle column is then empty
  // and the loop skips it.
  if (left + right > area.width && left + right > 0) {
    const float k = area.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > area.height && bottom + top > 0) {
    const float k = area.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {area.x, area.x + left, area.x + area.width - right, area.x + area.width};
  const float ys[4] = {area.y, area.y + bottom, area.y + area.height - top, area.y + area.height};
  const Vector2 uvSize = whole.uvMax - whole.uvMin;
  const float w = std::max(sprite.rect.width, 1e-3f), h = std::max(sprite.rect.height, 1e-3f);
  // Uses the border in sprite pixels, not the shrunken sizes, so a squeezed corner still shows its
  // whole picture. The cuts are fractions of the given uv range, which may lie inside an atlas
  // page: for uvs 0.5 to 0.75 and a 16 pixel border on a 64 pixel sprite, the first cut is 0.5 +
  // 0.25 * 16 / 64 = 0.5625.
  const float us[4] = {whole.uvMin.x, whole.uvMin.x + uvSize.x * b.left / w,
                       whole.uvMax.x - uvSize.x * b.right / w, whole.uvMax.x};
  const float vs[4] = {whole.uvMin.y, whole.uvMin.y + uvSize.y * b.bottom / h,
                       whole.uvMax.y - uvSize.y * b.top / h, whole.uvMax.y};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const engine::Rect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      // Empty cells come from a side without a border or from borders that fill the axis.
      if (cell.width <= 0 || cell.height <= 0) continue;
      SpriteQuad quad = whole;
      quad.uvMin = {us[col], vs[row]};
      quad.uvMax = {us[col + 1], vs[row + 1]};
      quad.corners = BatchCorners(transform, cell, toBatch_);
      batch_->Draw(quad, texture);
    }
  }
}

const GpuTexture* UiDrawer::Resolve(const engine::Ref<engine::Texture>& texture, SpriteQuad& quad,
                                    const TextureSource& textures) {
  if (!texture) return nullptr;
  constexpr int kLargestAtlased = 256;
  // Uvs outside the square would reach past the texture's own region into whatever lies beside it
  // on the page.
  const bool inUnitSquare =
      quad.uvMin.x >= 0 && quad.uvMin.y >= 0 && quad.uvMax.x <= 1 && quad.uvMax.y <= 1;
  if (dynamic_cast<const engine::RenderTexture*>(texture.Get()) || !inUnitSquare ||
      texture->filterMode != engine::FilterMode::Bilinear ||
      texture->wrapMode != engine::WrapMode::Clamp || !texture->hasPixels() ||
      texture->width() > kLargestAtlased || texture->height() > kLargestAtlased) {
    return textures(texture);
  }
  // A first use creates an empty entry, which the next test sees as not yet placed. If Place finds
  // no region, the entry stays without one and is not tried again while the texture lives and
  // keeps its version.
  Atlased& entry = atlased_[texture->instanceId()];
  if (!entry.texture) {
    entry.texture = texture;
    entry.version = texture->version();
    entry.region = pages_.Place(texture->width(), texture->height(), texture->image().bytes(),
                                AtlasPages::Border::Extrude);
    // The page holds the pixels now. A drawer made later (a new context) packs it again from
    // what image() brings back.
    if (entry.region) texture->ReleaseImage();
  } else if (entry.version != texture->version()) {
    // A texture that changes would leave a dead copy in the atlas each time: it draws from
    // its own texture from now on.
    entry.region.reset();
  }
  if (!entry.region) return textures(texture);
  const Vector2 size = entry.region->uvMax - entry.region->uvMin;
  // Maps 0 to 1 onto the region: in a region from 0.25 to 0.5, a uv of 0.5 becomes 0.25 + 0.5 *
  // 0.25 = 0.375.
  quad.uvMin = entry.region->uvMin + Vector2::Scale(quad.uvMin, size);
  quad.uvMax = entry.region->uvMin + Vector2::Scale(quad.uvMax, size);
  return entry.region->page;
}

FontChain UiDrawer::FacesFor(const engine::Font* font, const std::string& language) {
  FontChain chain = fonts_->ChainFor(language);
  if (font && !font->path.empty()) {
    // The -1 goes in before the file is tried, so a missing or unreadable file is remembered and
    // not opened again for each layout.
    auto [it, added] = fontFiles_.try_emplace(font->path, -1);
    if (added && std::filesystem::exists(font->path)) {
      it->second = fonts_->AddFace(font->path, 0, nullptr);
    }
    // The font's own face goes ahead of the system faces, which stay in the chain behind it.
    if (it->second >= 0) chain.insert(chain.begin(), it->second);
  }
  return chain;
}

void UiDrawer::DrawText(engine::Text& text, float alpha) {
  // Written as a negated test so that a NaN size is turned away along with zero and negative ones.
  if (!fonts_ || text.text.empty() || !(text.style.fontSize > 0)) return;
  const engine::Canvas* canvas = text.canvas();
  // Glyphs are rasterised at the canvas's scale only; other scales (a pop-in tween) stretch
  // the quads, so an animation does not fill the atlas with sizes. Very large text is
  // rasterised at a size that still fits an atlas page and stretched too.
  constexpr float kLargestGlyphPixels = 400;
  // Size 300 on a canvas at scale 2 would need 600 pixels; the limit makes the scale 400 / 300,
  // and the glyphs are rasterised at 400.
  const float scale =
      std::min(canvas ? canvas->scaleFactor() : 1.0f, kLargestGlyphPixels / text.style.fontSize);
  const engine::Rect area = text.GetComponent<engine::RectTransform>()->rect();
  const int pixelSize = std::max(1, static_cast<int>(std::lround(text.style.fontSize * scale)));
  const TextLayout& layout =
      Layout(text, text.text, text.style, pixelSize, area.width * scale, area.height * scale, true);
  // Box space is pixels at the canvas scale; the element's transform (over that scale) maps
  // it onto the screen.
  const engine::Transform& t = text.transform();
  auto at = [&](float x, float y) {
    return toBatch_.MultiplyPoint3x4(t.TransformPoint({x, y, 0}));
  };
  const Vector3 origin = at(area.x, area.y);
  // The differences between transformed points give the directions and lengths of one unit right
  // and one unit up, so rotation and stretching carry over. Dividing by scale turns them into
  // steps per layout pixel: at scale 2, two pixels make one unit.
  const Vector3 right = at(area.x + 1, area.y) - origin;
  const Vector3 up = at(area.x, area.y + 1) - origin;
  const BoxToTarget toScreen{origin.xy(), right.xy() / scale, up.xy() / scale};
  platform::DrawText(*batch_, *atlas_, layout, toScreen, text.color.WithAlpha(alpha));
}

const TextLayout& UiDrawer::Layout(engine::Component& owner, const std::string& text,
                                   const engine::TextStyle& style, int pixelSize, float boxWidth,
                                   float boxHeight, bool wrap) {
  const engine::Font* font = style.font.Get();
  // The copy language is part of the key: a change of language redraws Han-only texts.
  const std::string& copyLanguage = owner.world().Global<engine::CopyLanguage>().code;
  // The line breaks keep name, path and language apart, so different combinations do not run
  // together into one key.
  const std::string fontKey =
      (font ? font->fontName + "\n" + font->path : std::string()) + "\n" + copyLanguage;
  CachedText& cached = texts_[owner.instanceId()];
  // The unstripped text is kept and compared, so a hit needs no tag removal. Floats are compared
  // exactly, as an unchanged element yields the same numbers again.
  if (!cached.owner || cached.content != text || cached.font != fontKey ||
      cached.pixelSize != pixelSize || cached.width != boxWidth || cached.height != boxHeight ||
      cached.alignment != static_cast<int>(style.alignment) ||
      cached.lineSpacing != style.lineSpacing) {
    const std::string content = style.richText ? StripTags(text) : text;
    TextStyle layoutStyle;
    layoutStyle.pixelSize = pixelSize;
    layoutStyle.lineSpacing = style.lineSpacing;
    const Alignment alignment = AlignmentOf(style.alignment);
    layoutStyle.horizontal = alignment.horizontal;
    layoutStyle.vertical = alignment.vertical;
    layoutStyle.wrap = wrap;
    // The language depends on the text itself, and must be known before the faces are chosen by
    // it.
    layoutStyle.language = TextLanguageFor(font, content, copyLanguage);
    layoutStyle.faces = FacesFor(font, layoutStyle.language);
    // The values follow the order in which CachedText declares its members.
    cached = {&owner,
              text,
              fontKey,
              boxWidth,
              boxHeight,
              pixelSize,
              static_cast<int>(style.alignment),
              style.lineSpacing,
              LayoutText(*fonts_, content, layoutStyle, boxWidth, boxHeight)};
  }
  // Refers into texts_, so it holds until this entry is laid out again or swept away; callers draw
  // from it at once.
  return cached.layout;
}

void UiDrawer::DrawWorldText(engine::WorldText& text) {
  if (!fonts_ || text.text.empty() || !(text.style.fontSize > 0)) return;
  // One em is fontSize / 100 world units, as on a world canvas at the usual 0.01 scale. The
  // text is anchored at the object's origin by its alignment and does not wrap.
  constexpr float kLargestGlyphPixels = 400;
  // Size 800 gives 0.5: the glyphs are rasterised at 400 pixels and the 1 / raster axes below
  // stretch them to twice that. Up to size 400 the factor is 1.
  const float raster = std::min(1.0f, kLargestGlyphPixels / text.style.fontSize);
  const int pixelSize = std::max(1, static_cast<int>(std::lround(text.style.fontSize * raster)));
  // In a box of no size the alignment alone places the text: centred lines reach equally far to
  // both sides of the origin.
  const TextLayout& layout = Layout(text, text.text, text.style, pixelSize, 0, 0, false);
  platform::DrawText(*batch_, *atlas_, layout,
                     BoxToTarget{{0, 0}, {1 / raster, 0}, {0, 1 / raster}}, text.color);
}

}  // namespace lumora::platform
