// The UI's drawing cost on this machine's GL (software Mesa in CI): a scrolling list of cards
// on a 1080x1920 portrait screen, offscreen.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "platform/render/gl_renderer.h"

namespace {

using namespace lumora;

template <class G>
G& AddElement(engine::World& world, engine::SceneObject& parent, engine::Vector2 offset,
              engine::Vector2 size) {
  engine::SceneObject& object = world.CreateObject("Element", &parent);
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(offset);
  return object.AddComponent<G>();
}

engine::Sprite& MakeSprite(engine::World& world, int size, engine::Rgba8 inside) {
  engine::Bitmap picture(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x - size / 2.0f, y - size / 2.0f);
      picture.At(x, y) = d < size * 0.45f ? inside : engine::Rgba8{0, 0, 0, 0};
    }
  }
  auto& texture = world.assets().Create<engine::Texture>();
  texture.SetImage(std::move(picture));
  auto& sprite = world.assets().Create<engine::Sprite>();
  sprite.SetWholeTexture(&texture);
  return sprite;
}

// range(0) elements: a full-screen background, then cards of five elements (panel, picture,
// title text, button, filled progress ring) in a four-wide list that runs on below the
// screen, the way a scrolled list does: about a fifth of the cards are on screen.
void BM_RenderUI(benchmark::State& state) {
  std::string error;
  std::shared_ptr<platform::GlRenderer> renderer = platform::GlRenderer::CreateHeadless(&error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  world.Global<engine::Screen>() = {1080, 1920, 420};
  engine::AttachRenderer(world, renderer);

  engine::SceneObject& root = world.CreateObject("Canvas");
  root.AddComponent<engine::Canvas>();
  auto& background = AddElement<engine::Image>(world, root, {0, 0}, {1080, 1920});
  background.color = {0.1f, 0.12f, 0.2f, 1};
  engine::Sprite& picture = MakeSprite(world, 128, {240, 180, 60, 255});
  engine::Sprite& ring = MakeSprite(world, 64, {90, 220, 120, 255});

  const int cards = static_cast<int>((state.range(0) - 1) / 5);
  for (int i = 0; i < cards; ++i) {
    const engine::Vector2 centre{-405.0f + 270.0f * static_cast<float>(i % 4),
                                 800.0f - 400.0f * static_cast<float>(i / 4)};
    auto& panel = AddElement<engine::Image>(world, root, centre, {250, 380});
    panel.color = {0.95f, 0.95f, 0.97f, 0.92f};
    engine::SceneObject& card = panel.sceneObject();
    AddElement<engine::Image>(world, card, {0, 70}, {220, 200}).sprite = &picture;
    auto& title = AddElement<engine::Text>(world, card, {0, -60}, {230, 50});
    title.text = "Card " + std::to_string(i) + " 日本";
    title.style.fontSize = 30;
    title.style.alignment = engine::TextAnchor::MiddleCenter;
    title.color = {0.1f, 0.1f, 0.2f, 1};
    AddElement<engine::Image>(world, card, {-30, -140}, {160, 60}).color = {0.3f, 0.5f, 0.95f, 1};
    auto& progress = AddElement<engine::Image>(world, card, {85, -140}, {60, 60});
    progress.sprite = &ring;
    progress.type = engine::Image::Type::Filled;
    progress.SetFillAmount(static_cast<float>(i % 10) / 10.0f);
  }
  runner.RunFrame();  // lays the canvas out and warms the glyph atlas

  engine::RenderSystem& scene = world.Global<engine::RenderSystem>();
  for (auto _ : state) {
    renderer->RenderFrame(scene);
    glFinish();  // software GL rasterises on worker threads; wait for the pixels
  }
  state.counters["draw_calls"] = renderer->uiDrawCalls();
  state.SetLabel(renderer->context().rendererName());
}
BENCHMARK(BM_RenderUI)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
