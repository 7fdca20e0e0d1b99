// The Lumora module on a desktop: see --help.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <fstream>
#include <iterator>
#include <memory>

#include "apps/lumora/desktop_app.h"
#include "apps/lumora/options.h"
#include "apps/lumora/script.h"
#include "apps/lumora/simulator.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/render/gl_renderer.h"

int main(int argc, char** argv) {
  using namespace lumora::desktop;
  // Pictures come and go by the megabyte (read-backs, video frames, the encoder's planes).
  // glibc raises its mmap threshold to the largest block freed, after which such blocks come
  // from heaps that rarely shrink and the process keeps tens of megabytes it no longer uses; a
  // fixed threshold keeps every block of 128 kB and more in a mapping of its own, returned
  // when it is freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "lumora: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  std::vector<ScriptStep> steps;
  if (!options.script.empty()) {
    std::ifstream in(options.script);
    if (!in) {
      std::fprintf(stderr, "lumora: cannot read the script %s\n", options.script.c_str());
      return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ParseScript(text, steps, error)) {
      std::fprintf(stderr, "lumora: %s: %s\n", options.script.c_str(), error.c_str());
      return 2;
    }
  }
  // The window goes first and last: the app's renderer draws into its context.
  std::unique_ptr<Simulator> simulator;
  if (!options.headless) {
    simulator = Simulator::Open(options.screen, &error);
    if (!simulator) {
      std::fprintf(stderr, "lumora: no simulator window (%s); running without one\n",
                   error.c_str());
    } else if (!simulator->audio()) {
      std::fprintf(stderr, "lumora: %s; running silent\n", simulator->audioError().c_str());
    }
  }
  DesktopApp app(options);
  if (simulator) app.UseDevices(simulator->renderer(), simulator->audio());
  if (!app.Start(error)) {
    std::fprintf(stderr, "lumora: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<ScriptRunner> script;
  if (!options.script.empty()) script = std::make_unique<ScriptRunner>(app, std::move(steps));
  // The world runs on the fixed delta; in real time unless headless.
  const auto frameTime = std::chrono::duration<double>(options.fixedDt);
  auto next = std::chrono::steady_clock::now();
  for (long long frame = 0;; ++frame) {
    if (script && !script->BeforeFrame()) break;
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && app.world().time().time >= *options.seconds - 1e-9) break;
    if (simulator && !simulator->BeforeFrame(app)) break;  // the window was closed
    app.Frame();
    if (simulator) simulator->AfterFrame(app);
    if (app.quitRequested()) {
      if (script) script->BeforeFrame();  // lets a waiting `wait-quit` (and what follows) pass
      break;
    }
    if (!options.headless) {
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
      std::this_thread::sleep_until(next);
    }
  }
  if (script && script->failed()) {
    std::fprintf(stderr, "lumora: script %s: %s\n", options.script.c_str(),
                 script->failure().c_str());
    return 1;
  }
  if (script && !script->finished()) {
    std::fprintf(stderr, "lumora: %s before the script did\n",
                 app.quitRequested() ? "the module quit" : "the run ended");
    return 1;
  }
  return 0;
}
