/*
 * Turns a script step's text arguments into calls on the simulated AR. The leading numbers are
 * parsed first, so a bad one is reported before the simulation is touched; the command then picks
 * the call.
 */
#include "apps/lumora/ar_script_steps.h"

#include <cstdlib>

#include "platform/ar/simulated_ar.h"

namespace lumora::desktop {

namespace {

bool Numbers(const std::vector<std::string>& args, std::size_t count, std::vector<float>& out) {
  for (std::size_t i = 0; i < count; ++i) {
    char* end = nullptr;
    const float v = std::strtof(args[i].c_str(), &end);
    // An empty argument needs its own test: strtof stops at its terminator and would pass it as 0.
    // Trailing text such as "1.5m" fails too.
    if (args[i].empty() || !end || *end != '\0') return false;
    out.push_back(v);
  }
  return true;
}

}  // namespace

bool IsARStep(std::string_view command) {
  return command == "camera-pose" || command == "look-at" || command == "add-plane";
}

bool RunARStep(std::string_view command, const std::vector<std::string>& args,
               platform::SimulatedAR& ar, std::string& why) {
  std::vector<float> n;
  // Any command but the first two counts as add-plane, so callers check IsARStep first.
  const std::size_t count = command == "camera-pose" ? 5 : command == "look-at" ? 3 : 5;
  if (args.size() < count || !Numbers(args, count, n)) {
    why = "needs " + std::to_string(count) + " numbers";
    return false;
  }
  const engine::Vector3 point{n[0], n[1], n[2]};
  if (command == "camera-pose") {
    ar.SetCameraPose(point, n[3], n[4]);
    return true;
  }
  if (command == "look-at") {
    ar.LookAt(point);
    return true;
  }
  if (n[3] <= 0 || n[4] <= 0) {
    why = "a plane's width and depth must be positive";
    return false;
  }
  const std::string kind = args.size() > 5 ? args[5] : "horizontal";
  if (kind == "horizontal") {
    ar.AddPlane(point, {n[3], n[4]}, engine::PlaneAlignment::HorizontalUp);
  } else if (kind == "down") {
    ar.AddPlane(point, {n[3], n[4]}, engine::PlaneAlignment::HorizontalDown);
  } else if (kind == "vertical") {
    // A wall facing the camera across the room.
    engine::Vector3 toCamera = ar.cameraPose().position - point;
    // Dropping the height keeps the wall upright: camera (0, 1.6, 0) and point (0, 0, -2) give (0,
    // 0, 2), normalized to (0, 0, 1). Straight above or below the camera nothing is left to
    // normalize, hence the fixed direction.
    toCamera.y = 0;
    if (toCamera.SqrMagnitude() == 0) toCamera = {0, 0, -1};
    ar.AddPlane(point, {n[3], n[4]}, engine::PlaneAlignment::Vertical, toCamera.Normalized());
  } else {
    why = "unknown plane kind '" + kind + "' (horizontal, vertical, down)";
    return false;
  }
  return true;
}

}  // namespace lumora::desktop
