/*
 * Builds small worlds of canvases, images, texts and meshes, runs frames with a headless GL
 * renderer attached and checks the pixels of the screen. A test sets the Screen size, adds its
 * objects, calls RunFrame, which lays out and draws them, and reads the result with Screen();
 * later changes to an object show after another RunFrame. On screen canvases, sizes and offsets
 * are design units with y upward from the parent's centre, whereas screen rows count down from the
 * top: at 108 x 192 an element at (0, 300) is centred on column 54, row 66.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "golden.h"
#include "platform/render/gl_renderer.h"
#include "software_gl.h"

namespace lumora::platform {
namespace {

using engine::Bitmap;
using engine::Color;
using engine::Rgba8;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using testing::MatchesGolden;

class UiRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::RasteriseOnTheCallingThread();
    std::string error;
    renderer_ = GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer_) << error;
    engine::AttachRenderer(world, renderer_);
    // Width and height come first. 360 pixels for 1080 design units make the scale one third;
    // tests that want other pixel numbers set their own size before they add a canvas.
    world.Global<engine::Screen>() = {360, 640, 160};
  }

  // A canvas laid out for a 1080 x 1920 design, scaled to the screen.
  engine::Canvas& AddCanvas(const std::string& name, int sortingOrder) {
    SceneObject& object = world.CreateObject(name);
    auto& scaler = object.AddComponent<engine::CanvasScaler>();
    // The screens of the tests that call this are all 9:16 like the design, so width and height
    // agree on one scale: 108 x 192 gives 0.1.
    scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
  }

  // An element of `size` design pixels whose centre is `offset` from its parent's centre.
  template <class G>
  G& Add(const std::string& name, SceneObject& parent, Vector2 offset, Vector2 size) {
    SceneObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    // With the anchors left as they are, at one point in the middle of the parent, the size delta
    // is the size itself.
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return object.AddComponent<G>();
  }

  engine::Sprite& SpriteOf(Bitmap picture) {
    // The world's assets own both objects, so the returned reference and the sprite's texture
    // pointer outlive this call. Each call makes a new texture, even for the same picture.
    auto& texture = world.assets().Create<engine::Texture>();
    texture.SetImage(std::move(picture));
    auto& sprite = world.assets().Create<engine::Sprite>();
    sprite.SetWholeTexture(&texture);
    return sprite;
  }

  Bitmap Screen() {
    Bitmap image;
    // An EXPECT, because GoogleTest's ASSERT macros need a function that returns void. After a
    // failed read the test goes on with whatever the bitmap then holds.
    EXPECT_TRUE(world.Global<engine::RenderSystem>().ReadScreen(image));
    return image;
  }

  engine::FrameRunner runner;
  // Bound to the runner's world, so runner has to be declared before it: members are initialised
  // in the order of their declaration.
  engine::World& world = runner.world();
  std::shared_ptr<GlRenderer> renderer_;
};

Bitmap Badge() {
  Bitmap image(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // 15.5 is the middle of pixels 0 to 31, which makes the disc symmetric. Its upper half, rows
      // 0 to 15, is gold and the lower half orange, so a flipped picture is noticed; outside the
      // disc the pixels are transparent.
      const float d = std::hypot(x - 15.5f, y - 15.5f);
      image.At(x, y) = d < 15 ? (y < 16 ? Rgba8{250, 200, 40, 255} : Rgba8{230, 90, 40, 255})
                              : Rgba8{0, 0, 0, 0};
    }
  }
  return image;
}

TEST_F(UiRenderTest, UiSceneOverThreeDMatchesGolden) {
  // A spinning-globe stand-in behind the UI.
  SceneObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({0, 0, -4});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = {0.08f, 0.10f, 0.22f, 1};
  SceneObject& globe = world.CreateObject("Globe");
  globe.transform().SetPosition({0, 0.6f, 0});
  globe.transform().SetLocalScale({2, 2, 2});
  globe.AddComponent<engine::MeshFilter>().mesh =
      &engine::PrimitiveMesh(world, engine::PrimitiveType::Sphere);
  auto& globeMaterial = world.assets().Create<engine::Material>();
  globeMaterial.shader = "Unlit";
  globeMaterial.SetColor({0.2f, 0.5f, 0.9f, 1});
  globe.AddComponent<engine::MeshRenderer>().sharedMaterial = &globeMaterial;

  engine::Canvas& main = AddCanvas("Canvas", 0);
  SceneObject& root = main.sceneObject();
  // Three design units make a pixel here: 760 up from the centre is 253 pixels, which puts the
  // title's centre near row 67.
  auto& title = Add<engine::Text>("Title", root, {0, 760}, {1000, 160});
  title.text = "Welcome to <b>Lumora</b>";
  title.style.fontSize = 80;
  title.style.alignment = engine::TextAnchor::MiddleCenter;
  auto& japanese = Add<engine::Text>("Japanese", root, {0, 620}, {1000, 120});
  japanese.text = "ようこそ、世界へ";
  japanese.style.fontSize = 64;
  japanese.style.alignment = engine::TextAnchor::MiddleCenter;
  japanese.color = {1, 0.85f, 0.4f, 1};

  auto& badge = Add<engine::Image>("Badge", root, {-300, -250}, {260, 260});
  badge.sprite = &SpriteOf(Badge());
  auto& ring = Add<engine::Image>("Download", root, {300, -250}, {260, 260});
  ring.sprite = &SpriteOf(Badge());
  ring.type = engine::Image::Type::Filled;
  ring.SetFillAmount(0.65f);
  ring.color = {0.5f, 1, 0.6f, 1};

  // A faded panel: the group halves everything under it.
  auto& panel = Add<engine::Image>("Panel", root, {0, -620}, {900, 300});
  panel.color = {0.95f, 0.95f, 0.95f, 1};
  // The group sits on the panel's own object, so it fades the panel as well as the caption; both
  // are opaque by their own colours.
  panel.sceneObject().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
  auto& button = Add<engine::Text>("Caption", panel.sceneObject(), {0, 0}, {860, 260});
  button.text = "시작하기 · 开始";
  button.style.fontSize = 72;
  button.style.alignment = engine::TextAnchor::MiddleCenter;
  button.color = {0.1f, 0.1f, 0.2f, 1};

  // A toast on a later canvas covers the panel's corner.
  engine::Canvas& overlay = AddCanvas("Toast Canvas", 5);
  // The toast spans x 100 to 500 and y -880 to -720, the panel x -450 to 450 and y -770 to -470,
  // so they overlap in a strip of 350 by 50 units.
  auto& toast = Add<engine::Image>("Toast", overlay.sceneObject(), {300, -800}, {400, 160});
  toast.color = {0.9f, 0.3f, 0.4f, 0.9f};

  runner.RunFrame();
  EXPECT_TRUE(MatchesGolden(Screen(), "ui_scene"));
}

// Two copy blocks as a localised page shows them: Hindi in the element's own font (its
// conjuncts, half forms and vowel signs shaped), Korean in the locale's Korean font.
TEST_F(UiRenderTest, HindiAndKoreanCopyMatchGolden) {
  // Set before the canvas is added, since enabling a canvas lays it out. The scale is one half, so
  // the 76-unit titles are 38 pixels in size.
  world.Global<engine::Screen>() = {540, 960, 160};
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  SceneObject& root = canvas.sceneObject();
  Add<engine::Image>("Background", root, {0, 0}, {1080, 1920}).color = {0.97f, 0.95f, 0.91f, 1};
  auto& korean = world.assets().Create<engine::Font>();
  korean.fontName = "Noto Sans CJK KR";

  struct Block {
    const char* title;
    const char* body;
    engine::Font* font;
    float y;
  };
  const Block blocks[] = {
      {"संस्कृति की खोज करें", "अपने कैमरे से आठ देशों की कहानियाँ, नृत्य और खेल खोजें। हर अनुभव पूरा करके नया लेंस पाएँ।",
       nullptr, 440},
      {"문화를 탐험하세요",
       "카메라로 여덟 나라의 이야기와 춤, 놀이를 만나 보세요. 체험을 마칠 때마다 새 렌즈가 "
       "열립니다.",
       &korean, -380},
  };
  for (const Block& b : blocks) {
    // 640 units tall around 440 and -380, the cards cover 120 to 760 and -700 to -60, with 180
    // between them. Inside a card, which runs from -320 to 320, the title box takes 140 to 280 and
    // the body box -280 to 100, so the two stay apart.
    auto& card = Add<engine::Image>("Card", root, {0, b.y}, {960, 640});
    card.color = {1, 1, 1, 1};
    auto& title = Add<engine::Text>("Title", card.sceneObject(), {0, 210}, {880, 140});
    title.text = b.title;
    title.style.font = b.font;
    title.style.fontSize = 76;
    title.style.alignment = engine::TextAnchor::MiddleCenter;
    title.color = {0.11f, 0.16f, 0.35f, 1};
    auto& body = Add<engine::Text>("Body", card.sceneObject(), {0, -90}, {840, 380});
    body.text = b.body;
    body.style.font = b.font;
    body.style.fontSize = 52;
    body.style.lineSpacing = 1.15f;
    body.style.alignment = engine::TextAnchor::UpperCenter;
    body.color = {0.22f, 0.24f, 0.30f, 1};
  }
  runner.RunFrame();
  EXPECT_TRUE(MatchesGolden(Screen(), "hindi_korean_copy"));
}

TEST_F(UiRenderTest, HugeTextStillDrawsAndTextWithoutASizeDoesNot) {
  world.Global<engine::Screen>() = {1080, 1920, 160};
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  auto& huge = Add<engine::Text>("Huge", canvas.sceneObject(), {0, 0}, {1080, 1920});
  huge.text = "W";
  huge.style.fontSize = 1500;  // a glyph larger than an atlas page
  huge.style.alignment = engine::TextAnchor::MiddleCenter;
  runner.RunFrame();
  auto inked = [&] {
    const Bitmap screen = Screen();
    int count = 0;
    // Looks at one pixel in 64: 135 x 240 makes 32400 samples, and the 2000 asked for below are
    // about 6% of them.
    for (int y = 0; y < screen.height(); y += 8) {
      for (int x = 0; x < screen.width(); x += 8) count += screen.At(x, y).r > 128 ? 1 : 0;
    }
    return count;
  };
  EXPECT_GT(inked(), 2000);  // a big W covers a good part of the screen

  huge.style.fontSize = 0;
  runner.RunFrame();
  EXPECT_EQ(inked(), 0);
}

TEST_F(UiRenderTest, SlicedImagesKeepTheirBordersUnstretched) {
  world.Global<engine::Screen>() = {108, 192, 160};
  engine::Canvas& canvas = AddCanvas("Canvas", 0);  // 0.1 screen pixels per design unit
  // A 6 x 6 nine-patch: 2-pixel red corners, green edges, a blue centre.
  Bitmap patch(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool edgeX = x < 2 || x > 3, edgeY = y < 2 || y > 3;
      patch.At(x, y) = edgeX && edgeY   ? Rgba8{255, 0, 0, 255}
                       : edgeX || edgeY ? Rgba8{0, 255, 0, 255}
                                        : Rgba8{0, 0, 255, 255};
    }
  }
  engine::Sprite& sprite = SpriteOf(patch);
  sprite.texture->filterMode = engine::FilterMode::Point;
  sprite.border = {2, 2, 2, 2};
  sprite.pixelsPerUnit = 1;  // a border pixel is 100 design units: 10 screen pixels
  auto& panel = Add<engine::Image>("Panel", canvas.sceneObject(), {0, 0}, {800, 600});
  panel.sprite = &sprite;
  panel.type = engine::Image::Type::Sliced;
  runner.RunFrame();
  // The panel covers x 14..94 and rows 66..126; its corners are 20 pixels square.
  const Bitmap screen = Screen();
  EXPECT_EQ(screen.At(20, 120), (Rgba8{255, 0, 0, 255}));
  // Six pixels past the 20-pixel corner. If the patch were stretched whole, this point would fall
  // at 26 / 80 * 6 = 1.95 of its columns, still in the red.
  EXPECT_EQ(screen.At(40, 120), (Rgba8{0, 255, 0, 255}));  // stretched, it would be corner
  EXPECT_EQ(screen.At(20, 96), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(screen.At(54, 96), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(screen.At(90, 70), (Rgba8{255, 0, 0, 255}));
}

TEST_F(UiRenderTest, LaterElementsAndHigherCanvasesDrawOnTop) {
  world.Global<engine::Screen>() = {108, 192, 160};
  // Made first but with the higher order: creation and sorting disagree, so the blue square ends
  // up on top because sortingOrder decides.
  engine::Canvas& low = AddCanvas("High order first", 3);
  engine::Canvas& under = AddCanvas("Low order", 1);
  Add<engine::Image>("Top of high", low.sceneObject(), {0, 0}, {300, 300}).color = {0, 0, 1, 1};
  // First covers rows 51 to 141, Second rows 51 to 81 and the blue square rows 81 to 111. So (54,
  // 96) has blue over red, (54, 66) green over red and (54, 126) red alone.
  auto& first = Add<engine::Image>("First", under.sceneObject(), {0, 0}, {900, 900});
  first.color = {1, 0, 0, 1};
  auto& second = Add<engine::Image>("Second", under.sceneObject(), {0, 300}, {900, 300});
  second.color = {0, 1, 0, 1};
  runner.RunFrame();
  const Bitmap screen = Screen();
  EXPECT_EQ(screen.At(54, 96), (Rgba8{0, 0, 255, 255}));  // the higher canvas wins
  EXPECT_EQ(screen.At(54, 66), (Rgba8{0, 255, 0, 255}));  // later sibling over earlier
  EXPECT_EQ(screen.At(54, 126), (Rgba8{255, 0, 0, 255}));

  // Hidden by alpha, deactivation or disabling: nothing drawn.
  second.SetAlpha(0);
  low.sceneObject().SetActive(false);
  runner.RunFrame();
  EXPECT_EQ(Screen().At(54, 66), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(Screen().At(54, 96), (Rgba8{255, 0, 0, 255}));
}

TEST_F(UiRenderTest, RawImageShowsItsUvRectAndARenderTexture) {
  world.Global<engine::Screen>() = {108, 192, 160};
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  auto& texture = world.assets().Create<engine::Texture>();
  Bitmap halves(2, 1);
  halves.At(0, 0) = {255, 0, 0, 255};
  halves.At(1, 0) = {0, 0, 255, 255};
  texture.SetImage(halves);
  texture.filterMode = engine::FilterMode::Point;
  auto& right = Add<engine::RawImage>("Right half", canvas.sceneObject(), {0, 400}, {600, 600});
  right.texture = &texture;
  // u from 0.5 to 1 is the blue texel alone, and with point sampling no red comes in at the left
  // edge.
  right.uvX = 0.5f;
  right.uvWidth = 0.5f;

  auto& feed = world.assets().Create<engine::RenderTexture>();
  feed.SetSize(4, 4);
  // The scene has no mesh, so the feed is filled with this camera's green clear colour. One frame
  // has to be enough, which means that the camera's target is drawn before the canvas that shows
  // it.
  SceneObject& feedCamera = world.CreateObject("Feed camera");
  auto& camera = feedCamera.AddComponent<engine::Camera>();
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = {0, 1, 0, 1};
  camera.targetTexture = &feed;
  Add<engine::RawImage>("Feed", canvas.sceneObject(), {0, -400}, {600, 600}).texture = &feed;
  runner.RunFrame();
  const Bitmap screen = Screen();
  EXPECT_EQ(screen.At(54, 56), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(screen.At(54, 136), (Rgba8{0, 255, 0, 255}));
}

TEST_F(UiRenderTest, SpritesAndTextShareOneDrawCallAndChangedTexturesStillShow) {
  world.Global<engine::Screen>() = {108, 192, 160};
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  auto& texture = world.assets().Create<engine::Texture>();
  texture.SetImage(Bitmap(4, 4, {255, 0, 0, 255}));
  auto& sprite = world.assets().Create<engine::Sprite>();
  sprite.SetWholeTexture(&texture);
  for (int i = 0; i < 6; ++i) {
    auto& image = Add<engine::Image>("Icon", canvas.sceneObject(),
                                     {-400.0f + 160.0f * static_cast<float>(i), 600}, {120, 120});
    // Odd icons share one texture and even ones get a new one each. That makes four textures
    // besides the glyphs, which can go into one draw call when they share an atlas page.
    image.sprite = i % 2 ? &sprite : &SpriteOf(Badge());
    auto& label = Add<engine::Text>("Label", canvas.sceneObject(),
                                    {-400.0f + 160.0f * static_cast<float>(i), 450}, {150, 60});
    label.text = "Go";
    label.style.fontSize = 40;
  }
  auto& big = Add<engine::Image>("Big", canvas.sceneObject(), {0, -300}, {900, 900});
  big.sprite = &sprite;
  runner.RunFrame();
  EXPECT_EQ(renderer_->uiDrawCalls(), 1);
  EXPECT_EQ(Screen().At(54, 126), (Rgba8{255, 0, 0, 255}));

  // Edited after it went into the atlas: drawn from its own texture, with the new pixels.
  texture.SetImage(Bitmap(4, 4, {0, 0, 255, 255}));
  runner.RunFrame();
  EXPECT_EQ(Screen().At(54, 126), (Rgba8{0, 0, 255, 255}));
}

TEST_F(UiRenderTest, AnAtlasedSpriteLetsItsPixelsGoAndANewRendererPacksThemAgain) {
  world.Global<engine::Screen>() = {108, 192, 160};
  engine::Canvas& canvas = AddCanvas("Canvas", 0);
  Bitmap picture(4, 4, {255, 0, 0, 255});
  for (int x = 0; x < 4; ++x) picture.At(x, 2) = picture.At(x, 3) = {0, 0, 255, 255};
  const struct {
    bool readable;
    bool released;
  } cases[] = {{false, true}, {true, false}};
  // A texture that is not readable gives up its pixels once they are packed and has to get them
  // back from its source; a readable one keeps them and does not ask.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readable ? "readable" : "not readable");
    engine::Sprite& sprite = SpriteOf(picture);
    engine::Texture& texture = *sprite.texture;
    // This and the pixel source are set before the first frame, in which the sprite is packed and
    // its pixels may be dropped.
    texture.readable = c.readable;
    int remade = 0;
    texture.SetPixelSource([&] {
      ++remade;
      return std::optional<Bitmap>(picture);
    });
    auto& image = Add<engine::Image>("Badge", canvas.sceneObject(), {0, 0}, {900, 900});
    image.sprite = &sprite;
    auto expectPicture = [&] {
      const Bitmap screen = Screen();
      EXPECT_EQ(screen.At(54, 70), (Rgba8{255, 0, 0, 255}));
      EXPECT_EQ(screen.At(54, 122), (Rgba8{0, 0, 255, 255}));
    };
    runner.RunFrame();
    expectPicture();
    EXPECT_EQ(texture.imageReleased(), c.released) << "once in the atlas page";

    // A new context has an empty atlas: the sprite is packed again from its source.
    engine::AttachRenderer(world, nullptr);
    // A shared renderer is destroyed when its last owner lets go, so the world is detached before
    // this reset.
    renderer_.reset();
    std::string error;
    renderer_ = GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer_) << error;
    engine::AttachRenderer(world, renderer_);
    runner.RunFrame();
    expectPicture();
    // One call for the released pixels and none for the kept ones, although the sprite was packed
    // twice in both cases.
    EXPECT_EQ(remade, c.released ? 1 : 0);
    EXPECT_EQ(texture.imageReleased(), c.released);
    // Both cases draw the same picture in the same place, so an image left behind could pass for
    // the next one.
    world.Destroy(image.sceneObject());
  }
}

TEST_F(UiRenderTest, WorldSpaceCanvasesDrawInTheSceneBehindNearerGeometry) {
  world.Global<engine::Screen>() = {64, 64, 160};
  SceneObject& cameraObject = world.CreateObject("Camera");
  cameraObject.transform().SetPosition({0, 0, -5});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = Color::Black();
  // At a distance of 5 the view reaches 5 * tan(15°) = 1.34 units to each side of the centre,
  // about 24 pixels a unit. The board, 200 * 0.01 = 2 units wide, spans pixels 8 to 56 both ways,
  // so row 5 lies above it.
  camera.fieldOfView = 30;

  SceneObject& board = world.CreateObject("Board");
  board.AddComponent<engine::Canvas>().renderMode = engine::RenderMode::WorldSpace;
  // Enabling laid it out as a screen canvas before the mode was set: place it again.
  board.transform().SetPosition({0, 0, 0});
  board.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  Add<engine::Image>("Red", board, {0, 0}, {200, 200}).color = {1, 0, 0, 1};

  // A green block in front of the board's right edge hides that part of it.
  SceneObject& block = world.CreateObject("Block");
  // The front face, 3.8 from the camera, covers about columns 48 to 60. At column 53 the board
  // lies behind it and would show red if it were drawn without regard to depth.
  block.transform().SetPosition({0.7f, 0, -1});
  block.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
  block.AddComponent<engine::MeshFilter>().mesh =
      &engine::PrimitiveMesh(world, engine::PrimitiveType::Cube);
  auto& green = world.assets().Create<engine::Material>();
  green.shader = "Unlit";
  green.SetColor({0, 1, 0, 1});
  block.AddComponent<engine::MeshRenderer>().sharedMaterial = &green;

  runner.RunFrame();
  Bitmap screen = Screen();
  EXPECT_EQ(screen.At(32, 32), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(screen.At(20, 32), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(screen.At(53, 32), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(screen.At(32, 5), (Rgba8{0, 0, 0, 255}));  // above the board

  // The mask below takes out layer 6. The image has to disappear with the board, though the call
  // names the board alone; the point read afterwards is clear of the block.
  board.SetLayer(6);
  camera.cullingMask = ~(1 << 6);
  runner.RunFrame();
  screen = Screen();
  EXPECT_EQ(screen.At(32, 32), (Rgba8{0, 0, 0, 255}));
}

TEST_F(UiRenderTest, ScreenCanvasDrawsTheSamePixelsUnderAnyParentAndAWorldCanvasMovesWithIt) {
  world.Global<engine::Screen>() = {108, 192, 160};
  SceneObject& parent = world.CreateObject("Placed content");
  SceneObject& inner = world.CreateObject("Inner", &parent);
  engine::Canvas& hud = AddCanvas("Hud", 0);
  hud.sceneObject().SetParent(&inner, false);
  Add<engine::Image>("Card", hud.sceneObject(), {-200, 500}, {400, 300}).color = {0, 0, 1, 1};
  Add<engine::Image>("Button", hud.sceneObject(), {300, -700}, {300, 300}).color = {0, 1, 0, 1};
  runner.RunFrame();
  const Bitmap unplaced = Screen();
  EXPECT_EQ(unplaced.At(34, 46), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(unplaced.At(84, 166), (Rgba8{0, 255, 0, 255}));

  struct Pose {
    Vector3 position, euler, scale;
  };
  // A shift, a roll of 70 degrees, and a turn with uneven scale. Position and rotation go on the
  // outer parent and the scale on the inner one, and the screen must still match the unplaced one
  // pixel for pixel.
  for (const Pose& pose : {Pose{{30, -20, 4}, {}, {1, 1, 1}}, Pose{{}, {0, 0, 70}, {1, 1, 1}},
                           Pose{{1, 0, 2}, {20, 150, 0}, {0.4f, 2, 3}}}) {
    parent.transform().SetLocalPosition(pose.position);
    parent.transform().SetLocalEulerAngles(pose.euler);
    inner.transform().SetLocalScale(pose.scale);
    runner.RunFrame();
    EXPECT_EQ(Screen(), unplaced) << pose.euler.y;
  }

  // In the scene the same canvas is placed by its parents: moving them moves it.
  parent.transform().SetLocalPosition({0, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 0});
  inner.transform().SetLocalScale({1, 1, 1});
  SceneObject& cameraObject = world.CreateObject("Camera");
  cameraObject.transform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = Color::Black();
  camera.orthographic = true;
  // Half the height of the view: 19.2 units over 192 pixels. At a scale of 0.01 the 1080-unit
  // canvas is 10.8 units wide, which is 108 pixels.
  camera.orthographicSize = 9.6f;
  hud.renderMode = engine::RenderMode::WorldSpace;
  hud.transform().SetLocalPosition({0, 0, 0});
  hud.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  // Ten pixels a unit: at the origin it covers the screen as before.
  runner.RunFrame();
  EXPECT_EQ(Screen().At(84, 166), (Rgba8{0, 255, 0, 255}));
  // Two units right and up are 20 pixels each way, so the button's centre goes from (84, 166) to
  // (104, 146) and its left edge, now at 89, has passed the old point.
  parent.transform().SetLocalPosition({2, 2, 0});
  runner.RunFrame();
  EXPECT_EQ(Screen().At(84, 166), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(Screen().At(104, 146), (Rgba8{0, 255, 0, 255}));
}

TEST_F(UiRenderTest, WorldTextStandsInTheSceneAtItsFontSize) {
  world.Global<engine::Screen>() = {64, 64, 160};
  SceneObject& cameraObject = world.CreateObject("Camera");
  cameraObject.transform().SetPosition({0, 0, -5});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = Color::Black();
  camera.orthographic = true;
  camera.orthographicSize = 2;  // 16 pixels per world unit

  SceneObject& label = world.CreateObject("Label");
  auto& text = label.AddComponent<engine::WorldText>();
  text.text = "I";
  text.style.fontSize = 100;  // one em is one world unit: 16 pixels
  text.style.alignment = engine::TextAnchor::MiddleCenter;
  runner.RunFrame();
  // Counts the rows with at least one bright pixel, which gives the height of the letter whatever
  // its width.
  auto inkRows = [&] {
    const Bitmap screen = Screen();
    int rows = 0;
    for (int y = 0; y < 64; ++y) {
      bool ink = false;
      for (int x = 0; x < 64; ++x) ink = ink || screen.At(x, y).r > 128;
      rows += ink ? 1 : 0;
    }
    return rows;
  };
  // A capital I stands about three quarters of an em tall, centred on the origin.
  EXPECT_GE(inkRows(), 10);
  EXPECT_LE(inkRows(), 14);
  EXPECT_GT(Screen().At(32, 32).r, 128);

  text.SetEnabled(false);
  runner.RunFrame();
  EXPECT_EQ(inkRows(), 0);
}

}  // namespace
}  // namespace lumora::platform
