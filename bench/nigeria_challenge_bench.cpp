// The cost of one frame of the Nigeria dance challenge in the real app: the module started on
// the built content, the experience opened from the carousel and played as a person does
// until the dancer dances on the simulated floor and the music plays. "logic" runs whole
// frames with nothing drawn; "render" draws the frame the logic left, headless, alone.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <fcntl.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/lumora/desktop_app.h"
#include "apps/lumora/script.h"
#include "engine/render/render_system.h"
#include "platform/render/gl_renderer.h"

namespace {

using namespace lumora;

// Deep-linked into Nigeria: the carousel asks for access, the experience downloads from the
// built content, its intro is skipped, the dancer is placed on the floor and the first move
// is earned by four taps on the beat, so the dancer dances while the music plays.
constexpr const char* kToTheChallenge =
    "wait-state APP_CAROUSEL_STATE 20\n"
    "wait-visible AllowButton\n"
    "tap AllowButton\n"
    "permission camera allow\n"
    "permission microphone allow\n"
    "wait-visible DownloadButton\n"
    "tap DownloadButton\n"
    "wait-visible StartButton 30\n"
    "tap StartButton\n"
    "wait-state NIGERIA_INTRO_STATE 30\n"
    "wait-visible Slide1Card 20\n"
    "tap LessonSlides\n"
    "tap LessonSlides\n"
    "tap LessonSlides\n"
    "wait-visible ContinueButton 20\n"
    "tap ContinueButton\n"
    "wait-state NIGERIA_LESSON_STATE\n"
    "camera-pose 0 1.4 -1.2 0 30\n"
    "wait-text ToastText \"Touch and hold\" 20\n"
    "hold-at 0.5 0.5\n"
    "wait 0.3\n"
    "release\n"
    "wait-visible TapButton 30\n"
    "wait-beat\ntap TapButton\n"
    "wait-beat\ntap TapButton\n"
    "wait-beat\ntap TapButton\n"
    "wait-beat\ntap TapButton\n"
    "wait-state SHAKU_UNLOCK1_STATE 1\n";

// The app on a fresh first launch in a temporary data folder, which goes with it.
struct ChallengeRun {
  std::filesystem::path folder;
  std::unique_ptr<desktop::DesktopApp> app;
  ~ChallengeRun() {
    app.reset();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

// Brings `run` to the challenge; false with the reason in `error` when the road fails.
bool StartAtTheChallenge(ChallengeRun& run, std::string& error) {
  char pattern[] = "/tmp/lumora-bench-XXXXXX";
  if (!mkdtemp(pattern)) return error = "no temporary folder", false;
  run.folder = pattern;
  desktop::Options options;
  options.language = "en";
  options.contentId = "NigeriaData";
  options.dataDir = run.folder;
  options.picturesDir = run.folder / "pictures";
  options.headless = true;
  options.logLevel = engine::LogLevel::Error;
  // The host calls would flood the benchmark's table.
  static const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  options.hostOutput = nowhere;
  run.app = std::make_unique<desktop::DesktopApp>(options);
  if (!run.app->Start(error)) return false;
  std::vector<desktop::ScriptStep> steps;
  if (!desktop::ParseScript(kToTheChallenge, steps, error)) return false;
  desktop::ScriptRunner script(*run.app, std::move(steps));
  for (int frame = 0; script.BeforeFrame(); ++frame) {
    if (frame > 60 * 120) return error = "the challenge did not come up in two minutes", false;
    run.app->Frame();
  }
  if (script.failed()) return error = script.failure(), false;
  return true;
}

void BM_NigeriaChallengeFrame_Logic(benchmark::State& state) {
  ChallengeRun run;
  std::string error;
  if (!StartAtTheChallenge(run, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) run.app->Frame();
}
BENCHMARK(BM_NigeriaChallengeFrame_Logic)
    ->Name("BM_NigeriaChallengeFrame/logic")
    ->Unit(benchmark::kMicrosecond);

void BM_NigeriaChallengeFrame_Render(benchmark::State& state) {
  ChallengeRun run;
  std::string error;
  if (!StartAtTheChallenge(run, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::shared_ptr<platform::GlRenderer> renderer = platform::GlRenderer::CreateHeadless(&error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::World& world = run.app->world();
  engine::AttachRenderer(world, renderer);
  run.app->Frame();  // uploads the meshes, textures and glyphs once
  engine::RenderSystem& scene = world.Global<engine::RenderSystem>();
  for (auto _ : state) {
    renderer->RenderFrame(scene);
    glFinish();  // software GL rasterises on worker threads; wait for the pixels
  }
  state.counters["meshes"] = static_cast<double>(scene.meshRenderers().size());
  state.SetLabel(renderer->context().rendererName());
}
BENCHMARK(BM_NigeriaChallengeFrame_Render)
    ->Name("BM_NigeriaChallengeFrame/render")
    ->Unit(benchmark::kMillisecond);

}  // namespace
