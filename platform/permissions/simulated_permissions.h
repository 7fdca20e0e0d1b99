#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/device_permissions.h"

namespace lumora::platform {

// The desktop's permissions: the simulator answers the system's dialogs. A permission can be
// preset (granted before the run, or answered "grant" / "deny" without a dialog); otherwise a
// request opens a dialog that waits for AnswerDialog() (a prompt in the window or a script step).
// Each answer is remembered for the run, as the phone remembers a grant: a later request of
// the same permission gets it again without a dialog.
class SimulatedPermissions final : public engine::DevicePermissions {
 public:
  enum class Policy { Ask, Grant, Deny };

  // One permission's setting: `key` camera, microphone or storage, `value` ask, grant, deny
  // or granted ("granted" means granted before the run). False with the reason on an unknown key or
  // value.
  bool Configure(const std::string& key, const std::string& value, std::string& error);
  void SetPolicy(engine::DevicePermission permission, Policy policy);
  void SetGranted(engine::DevicePermission permission, bool granted);

  bool IsGranted(engine::DevicePermission permission) const override;
  void Request(engine::DevicePermission permission, OnAnswer onAnswer) override;
  bool OpenAppSettings() override;
  void Poll() override;

  // The dialog on screen: the oldest request that waits for the person's answer.
  std::optional<engine::DevicePermission> OpenDialog() const;
  // The person answers the open dialog of `permission`; false when none is open for it.
  bool AnswerDialog(engine::DevicePermission permission, bool granted);
  int settingsOpened() const { return settingsOpened_; }
  // Every dialog shown, in order (for the run's record).
  const std::vector<engine::DevicePermission>& dialogsShown() const { return dialogsShown_; }

 private:
  struct Pending {
    engine::DevicePermission permission;
    OnAnswer onAnswer;
    std::optional<bool> answer;
  };
  static std::size_t Index(engine::DevicePermission p) { return static_cast<std::size_t>(p); }

  std::array<Policy, 3> policy_{Policy::Ask, Policy::Ask, Policy::Ask};
  std::array<std::optional<bool>, 3> remembered_{};
  std::vector<Pending> pending_;
  std::vector<engine::DevicePermission> dialogsShown_;
  int settingsOpened_ = 0;
};

}  // namespace lumora::platform
