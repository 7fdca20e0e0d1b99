// Host messages come from another program: any bytes must raise one bridge event or be dropped
// with one warning (a start message with a field of the wrong type does both), never crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/frame_runner.h"
#include "src/app/native_bridge.h"

namespace {

struct Fixture {
  lumora::engine::FrameRunner runner;
  lumora::engine::Ref<lumora::NativeBridge> bridge;
  int raised = 0;

  Fixture() {
    runner.world().log().SetStderrEnabled(false);
    bridge = lumora::NativeBridge::Instance(runner.world());
    auto& events = lumora::NativeBridge::StaticEvents(runner.world());
    events.OnInitMethodCalled.Add([this] { ++raised; });
    events.OnStartMethodCalled.Add(
        [this](std::optional<std::string>, std::optional<std::string>) { ++raised; });
    events.OnOpenContentMethodCalled.Add([this](std::optional<std::string>) { ++raised; });
    events.OnPlexaClosedEventCalled.Add([this] { ++raised; });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  lumora::engine::LogCapture log(fixture.runner.world().log());
  fixture.raised = 0;
  fixture.bridge->OnNativeMessage(std::string(reinterpret_cast<const char*>(data), size));
  const std::size_t warnings = log.entries().size();
  if (fixture.raised > 1 || warnings > 1 || fixture.raised + warnings == 0) __builtin_trap();
  return 0;
}
