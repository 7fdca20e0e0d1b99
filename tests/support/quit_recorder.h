#pragma once

#include "engine/services/application.h"

namespace lumora::testing {

// An application service that counts the module's requests to end itself.
struct QuitRecorder : engine::Application {
  int quits = 0;
  void Quit() override { ++quits; }
};

}  // namespace lumora::testing
