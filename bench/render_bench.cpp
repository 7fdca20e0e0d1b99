// Offscreen drawing cost on this machine's GL (software Mesa in CI): 2D quads at a phone's
// portrait resolution, the shape of a busy UI screen.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/egl_context.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/render_target.h"
#include "platform/render/sprite_batch.h"

namespace {

using lumora::engine::Bitmap;
using lumora::engine::Color;
using lumora::engine::Matrix4x4;
using namespace lumora::platform;

constexpr int kWidth = 1080, kHeight = 1920;

Bitmap Sheet() {
  Bitmap sheet(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      sheet.At(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 160,
                        static_cast<std::uint8_t>((x / 32 + y / 32) % 2 ? 255 : 180)};
    }
  }
  return sheet;
}

// range(0) quads of 40 to range(1) pixels a side spread over the screen, every third one
// plain colour, the rest from a sprite sheet's four cells, half of all translucent.
void BM_RenderQuads(benchmark::State& state) {
  std::string error;
  std::unique_ptr<EglContext> context = EglContext::CreateHeadless(&error);
  if (!context) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::unique_ptr<SpriteBatch> batch = SpriteBatch::Create(&error);
  std::optional<RenderTarget> target = RenderTarget::Create(kWidth, kHeight, false, &error);
  if (!batch || !target) {
    state.SkipWithError(error.c_str());
    return;
  }
  const GpuTexture sheet(Sheet());
  std::vector<SpriteQuad> quads;
  std::srand(7);
  for (int i = 0; i < state.range(0); ++i) {
    const int spread = static_cast<int>(state.range(1)) - 40;
    const float w = 40.0f + static_cast<float>(std::rand() % spread);
    const float h = 40.0f + static_cast<float>(std::rand() % spread);
    SpriteQuad quad = SpriteQuad::Rect(static_cast<float>(std::rand() % (kWidth - 40)),
                                       static_cast<float>(std::rand() % (kHeight - 40)), w, h);
    const float cell = static_cast<float>(i % 4);
    quad.uvMin = {0.5f * (static_cast<int>(cell) % 2), 0.5f * (static_cast<int>(cell) / 2)};
    quad.uvMax = {quad.uvMin.x + 0.5f, quad.uvMin.y + 0.5f};
    quad.color = Color{1.0f, 0.9f, 0.8f, i % 2 ? 0.6f : 1.0f};
    quads.push_back(quad);
  }
  int drawCalls = 0;
  for (auto _ : state) {
    target->Bind();
    ClearBoundTarget(Color{0.1f, 0.1f, 0.1f, 1.0f}, false);
    batch->Begin(Matrix4x4::PixelSpace(kWidth, kHeight));
    for (std::size_t i = 0; i < quads.size(); ++i) {
      batch->Draw(quads[i], i % 3 == 0 ? nullptr : &sheet);
    }
    batch->End();
    glFinish();  // software GL rasterises on worker threads; wait for the pixels
    drawCalls = batch->drawCalls();
  }
  state.counters["draw_calls"] = drawCalls;
  double covered = 0;
  for (const SpriteQuad& q : quads) {
    covered += (q.corners[2].x - q.corners[0].x) * (q.corners[2].y - q.corners[0].y);
  }
  state.counters["screens_covered"] = covered / (kWidth * kHeight);
  state.SetLabel(context->rendererName());
}
// 120 px: icons, buttons and text lines, the whole screen covered about three times over;
// 400 px: panel-sized quads, about twelve times over.
BENCHMARK(BM_RenderQuads)->Args({500, 120})->Args({500, 400})->Unit(benchmark::kMillisecond);

}  // namespace
