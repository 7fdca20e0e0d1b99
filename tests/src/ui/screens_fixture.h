#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/services/device_permissions.h"
#include "engine/services/memory_preferences.h"
#include "engine/services/service_pumps.h"
#include "src/app/shell_fixture.h"
#include "src/data/data_manager.h"
#include "src/ui/permissions.h"

namespace lumora::testing {

// The device's permissions as a test scripts them: each request opens a dialog that waits for
// Answer(); answers run in the next frame's poll, as the device's do.
class ScriptedPermissions final : public engine::DevicePermissions {
 public:
  bool IsGranted(engine::DevicePermission p) const override {
    return granted[static_cast<std::size_t>(p)];
  }
  void Request(engine::DevicePermission p, OnAnswer onAnswer) override {
    asked.push_back(p);
    open.push_back({p, std::move(onAnswer), false, false});
  }
  bool OpenAppSettings() override {
    ++settingsOpened;
    return true;
  }
  void Poll() override {
    std::vector<Dialog> answered;
    for (auto it = open.begin(); it != open.end();) {
      if (it->answered) {
        answered.push_back(std::move(*it));
        it = open.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& d : answered) d.onAnswer(d.granted);
  }
  // Answers the oldest open dialog.
  void Answer(bool grant) {
    for (auto& d : open) {
      if (d.answered) continue;
      d.answered = true;
      d.granted = grant;
      if (grant) granted[static_cast<std::size_t>(d.permission)] = true;
      return;
    }
  }
  std::size_t OpenCount() const {
    std::size_t n = 0;
    for (const auto& d : open) n += d.answered ? 0 : 1;
    return n;
  }

  struct Dialog {
    engine::DevicePermission permission;
    OnAnswer onAnswer;
    bool answered;
    bool granted;
  };
  bool granted[3] = {false, false, false};
  std::vector<engine::DevicePermission> asked;
  std::vector<Dialog> open;
  int settingsOpened = 0;
};

// The shell plus what the screens need: a preferences store, the device's permissions, a data
// manager with the permission sequencer below it, and a blackout.
class ScreensFixture : public ShellFixture {
 public:
  ScreensFixture() {
    engine::ProvideService<engine::Preferences>(world, prefs);
    engine::ProvideService<engine::DevicePermissions>(world, device);
    engine::PumpPermissions(world, *device);
    engine::SceneObject& dataObject = world.CreateObject("data", registry);
    data = &dataObject.AddComponent<DataManager>();
    permissions = &world.CreateObject("permissions", &dataObject).AddComponent<Permissions>();
    blackout = &world.CreateObject("blackout", registry);
    view->UIBlackout = blackout;
  }

  std::shared_ptr<engine::MemoryPreferences> prefs = std::make_shared<engine::MemoryPreferences>();
  std::shared_ptr<ScriptedPermissions> device = std::make_shared<ScriptedPermissions>();
  DataManager* data = nullptr;
  Permissions* permissions = nullptr;
  engine::SceneObject* blackout = nullptr;
};

}  // namespace lumora::testing
