/*
 * Plays the part of a phone's permission system. Request() settles a request from a remembered
 * answer or the policy, or leaves it waiting for AnswerDialog(); either way it joins pending_.
 * Callbacks run only in Poll(), so a caller hears nothing until the next poll, even when the
 * answer was known at once.
 */
#include "platform/permissions/simulated_permissions.h"

#include <algorithm>

namespace lumora::platform {

bool SimulatedPermissions::Configure(const std::string& key, const std::string& value,
                                     std::string& error) {
  const auto permission = engine::PermissionFromKey(key);
  if (!permission) {
    error = "unknown permission '" + key + "' (camera, microphone or storage)";
    return false;
  }
  if (value == "ask") {
    SetPolicy(*permission, Policy::Ask);
  } else if (value == "grant") {
    SetPolicy(*permission, Policy::Grant);
  } else if (value == "deny") {
    SetPolicy(*permission, Policy::Deny);
  } else if (value == "granted") {
    // Unlike "grant", which takes effect at the first request, this fills the remembered answer,
    // so IsGranted() is true straight away.
    SetGranted(*permission, true);
  } else {
    error = "permission '" + key + "': '" + value + "' is not ask, grant, deny or granted";
    return false;
  }
  return true;
}

void SimulatedPermissions::SetPolicy(engine::DevicePermission permission, Policy policy) {
  // An answer already in remembered_ still wins over a new policy.
  policy_[Index(permission)] = policy;
}

void SimulatedPermissions::SetGranted(engine::DevicePermission permission, bool granted) {
  remembered_[Index(permission)] = granted;
}

bool SimulatedPermissions::IsGranted(engine::DevicePermission permission) const {
  return remembered_[Index(permission)].value_or(false);
}

void SimulatedPermissions::Request(engine::DevicePermission permission, OnAnswer onAnswer) {
  Pending request{permission, std::move(onAnswer), remembered_[Index(permission)]};
  if (!request.answer) {
    switch (policy_[Index(permission)]) {
      case Policy::Grant:
        request.answer = true;
        break;
      case Policy::Deny:
        request.answer = false;
        break;
      case Policy::Ask:
        break;
    }
    // Remembered before the callback runs, so IsGranted() can be true ahead of Poll().
    if (request.answer) remembered_[Index(permission)] = *request.answer;
  }
  if (!request.answer) dialogsShown_.push_back(permission);
  pending_.push_back(std::move(request));
}

bool SimulatedPermissions::OpenAppSettings() {
  ++settingsOpened_;
  return true;
}

std::optional<engine::DevicePermission> SimulatedPermissions::OpenDialog() const {
  for (const auto& p : pending_) {
    if (!p.answer) return p.permission;
  }
  return std::nullopt;
}

bool SimulatedPermissions::AnswerDialog(engine::DevicePermission permission, bool granted) {
  bool answered = false;
  // One answer settles every waiting request of this permission, not just the oldest.
  for (auto& p : pending_) {
    if (p.permission == permission && !p.answer) {
      p.answer = granted;
      answered = true;
    }
  }
  if (answered) remembered_[Index(permission)] = granted;
  return answered;
}

void SimulatedPermissions::Poll() {
  // Callbacks may ask again: run the answered ones from a list of their own.
  std::vector<Pending> ready;
  // The stable partition keeps request order in both groups: OpenDialog() relies on it to find the
  // oldest, and callbacks run in the order asked.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [](const Pending& p) { return !p.answer.has_value(); });
  std::move(split, pending_.end(), std::back_inserter(ready));
  pending_.erase(split, pending_.end());
  for (auto& p : ready) {
    if (p.onAnswer) p.onAnswer(*p.answer);
  }
}

}  // namespace lumora::platform
