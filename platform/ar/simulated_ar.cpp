/*
 * Simulates phone AR by testing a fixed set of rectangles against the view of a movable camera.
 * Update advances the install and session state by the elapsed time, then, while the session is
 * tracking, samples which parts of the rectangles the camera can see. A rectangle that was first
 * seen long enough ago becomes a plane, and later growth is reported as an update. Tracked entries
 * hold what has been seen and planes_ holds what was reported; they are joined by plane id and
 * have to change together.
 */
#include "platform/ar/simulated_ar.h"

#include <algorithm>
#include <cmath>

#include "platform/ar/room_image.h"
#include "platform/ar/room_layout.h"

namespace lumora::platform {

using engine::ARSessionState;
using engine::PlaneAlignment;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kRadToDeg = 57.2957795f;
// What the phone's camera sees: a portrait 9:16 image, 60 degrees tall, up to 6 m deep.
constexpr float kTanHalfHeight = 0.5774f;
// About 0.325, so at a depth of 2 m the camera sees roughly 0.65 m to either side and 1.15 m up
// and down.
constexpr float kTanHalfWidth = kTanHalfHeight * 9.0f / 16.0f;
constexpr float kFarSight = 6.0f;
// Sample points per side of a surface when testing what the camera sees of it.
constexpr int kSamples = 9;
// A boundary that grew by less than this (metres) is not reported as updated.
constexpr float kGrowthStep = 0.01f;

// A rotation whose y axis is `normal` and whose z axis is as close to `along` as it can be.
Quaternion SurfaceRotation(Vector3 normal, Vector3 along) {
  return Quaternion::LookRotation(along, normal);
}

SimulatedAR::Surface Horizontal(std::string name, Vector3 center, Vector2 half) {
  return {std::move(name), {center, Quaternion::Identity()}, half, PlaneAlignment::HorizontalUp};
}

// A wall: its local x runs along the floor and its local z up the wall.
SimulatedAR::Surface Wall(std::string name, Vector3 center, Vector3 normal, Vector2 half) {
  return {std::move(name),
          {center, SurfaceRotation(normal, Vector3::Up())},
          half,
          PlaneAlignment::Vertical};
}

}  // namespace

SimulatedAR::SimulatedAR(unsigned seed) : random_(seed) {
  using namespace room;
  // The camera starts near the back wall, looking down at the floor.
  const float midX = (kMinX + kMaxX) / 2, midZ = (kMinZ + kMaxZ) / 2;
  const Vector2 floorHalf{(kMaxX - kMinX) / 2, (kMaxZ - kMinZ) / 2};
  const float wallY = kHeight / 2;
  // Track draws one random delay per room surface, so the order of these calls decides which delay
  // a surface gets from a given seed.
  Track(Horizontal("floor", {midX, 0, midZ}, floorHalf), false);
  Track(Wall("front wall", {midX, wallY, kMaxZ}, {0, 0, -1}, {floorHalf.x, wallY}), false);
  Track(Wall("left wall", {kMinX, wallY, midZ}, {1, 0, 0}, {floorHalf.y, wallY}), false);
  Track(Wall("right wall", {kMaxX, wallY, midZ}, {-1, 0, 0}, {floorHalf.y, wallY}), false);
  Track(Wall("back wall", {midX, wallY, kMinZ}, {0, 0, 1}, {floorHalf.x, wallY}), false);
  Track(Horizontal("table", kTableTop, kTableHalf), false);
}

// A scripted surface starts as fully seen with no delay, so the first tracking update that looks
// for its kind makes it a plane wherever the camera points. A room surface starts unseen and gets
// a delay of 0.4 to 1.2 seconds.
void SimulatedAR::Track(Surface surface, bool scripted) {
  Tracked t;
  t.surface = std::move(surface);
  t.scripted = scripted;
  std::uniform_real_distribution<double> delay(0.4, 1.2);
  t.detectAfter = scripted ? 0.0 : delay(random_);
  if (scripted) {
    t.seen = true;
    t.seenMin = -t.surface.halfSize;
    t.seenMax = t.surface.halfSize;
  }
  tracked_.push_back(std::move(t));
}

bool SimulatedAR::Configure(const std::string& availability, std::string& error) {
  static const std::pair<const char*, Availability> kNames[] = {
      {"supported", Availability::Supported},
      {"needs-install", Availability::NeedsInstall},
      {"unsupported", Availability::Unsupported},
      {"installing", Availability::Installing},
      {"install-fails", Availability::InstallFails}};
  for (const auto& [name, value] : kNames) {
    if (availability == name) {
      availability_ = value;
      return true;
    }
  }
  error = "unknown AR availability '" + availability +
          "' (supported, needs-install, unsupported, installing, install-fails)";
  return false;
}

void SimulatedAR::SetCameraPose(Vector3 position, float yawDegrees, float pitchDegrees) {
  cameraPosition_ = position;
  yaw_ = yawDegrees;
  pitch_ = std::clamp(pitchDegrees, -89.0f, 89.0f);
}

// Turns the offset to the target into yaw and downward pitch. From (0, 1.4, 0) to the table top at
// (0.6, 0.75, 1.8) the offset is (0.6, -0.65, 1.8), which gives a yaw of about 18.4 and a pitch of
// about 18.9 degrees.
void SimulatedAR::LookAt(Vector3 target) {
  const Vector3 d = target - cameraPosition_;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // A target at the camera itself gives no direction, so the view stays. One straight above or
  // below gives no heading, so the old yaw is kept.
  if (flat == 0 && d.y == 0) return;
  SetCameraPose(cameraPosition_, flat == 0 ? yaw_ : std::atan2(d.x, d.z) * kRadToDeg,
                -std::atan2(d.y, flat) * kRadToDeg);
}

void SimulatedAR::Move(Vector3 localDelta) {
  // Only yaw is applied, so walking forward while looking down does not sink the camera towards
  // the floor.
  const Quaternion heading = Quaternion::Euler(0, yaw_, 0);
  cameraPosition_ += heading * localDelta;
}

void SimulatedAR::Turn(float yawDegrees, float pitchDegrees) {
  // fmod keeps the sign, so yaw stays between -360 and 360: 350 plus 20 gives 10, and -350 minus
  // 20 gives -10.
  SetCameraPose(cameraPosition_, std::fmod(yaw_ + yawDegrees, 360.0f), pitch_ + pitchDegrees);
}

void SimulatedAR::AddPlane(Vector3 center, Vector2 size, PlaneAlignment alignment, Vector3 normal) {
  const Vector2 half = size * 0.5f;
  const std::string name = "scripted plane " + std::to_string(tracked_.size());
  if (alignment == PlaneAlignment::Vertical) {
    Track(Wall(name, center, normal.Normalized(), half), true);
  } else {
    Surface s = Horizontal(name, center, half);
    s.alignment = alignment;
    if (alignment == PlaneAlignment::HorizontalDown) s.pose.rotation = Quaternion::Euler(180, 0, 0);
    Track(std::move(s), true);
  }
}

const std::vector<SimulatedAR::Surface>& SimulatedAR::room() const {
  // The list is rebuilt on each call, so a reference from an earlier call shows the new contents
  // and its elements must not be held across calls.
  roomView_.clear();
  for (const Tracked& t : tracked_) {
    if (!t.scripted) roomView_.push_back(t.surface);
  }
  return roomView_;
}

engine::ARCameraFrame SimulatedAR::cameraFrame() {
  const engine::Pose pose = cameraPose();
  // Version 0 means nothing has been drawn yet, which forces the first drawing even if the pose
  // equals the initial imagePose_.
  if (imageVersion_ == 0 || !(pose == imagePose_)) {
    RenderRoomImage(pose, image_);
    imagePose_ = pose;
    ++imageVersion_;
  }
  return {&image_, imageVersion_};
}

engine::Pose SimulatedAR::cameraPose() const {
  return {cameraPosition_, Quaternion::Euler(pitch_, yaw_, 0)};
}

engine::ARLightEstimate SimulatedAR::lightEstimate() const {
  if (state_ != ARSessionState::SessionTracking) return {};
  // One ceiling lamp above the room's middle: brighter while the camera looks towards it.
  const Vector3 lamp = room::kLamp;
  const engine::Pose pose = cameraPose();
  const Vector3 forward = pose.rotation * Vector3::Forward();
  const float towards = Vector3::Dot(forward, (lamp - pose.position).Normalized());
  engine::ARLightEstimate estimate;
  estimate.valid = true;
  // The dot product is the cosine of the angle to the lamp: facing it gives 0.85, looking directly
  // away gives 0.25.
  estimate.averageBrightness = std::clamp(0.55f + 0.3f * towards, 0.0f, 1.0f);
  estimate.colorTemperature = 4200;
  estimate.mainLightDirection = Vector3{0.2f, -1, 0.3f}.Normalized();
  return estimate;
}

std::shared_ptr<engine::AsyncOperation> SimulatedAR::Install() {
  auto op = std::make_shared<engine::AsyncOperation>();
  if (availability_ == Availability::Unsupported) {
    op->Fail("AR is not supported on this device");
    return op;
  }
  if (state_ == ARSessionState::Ready || state_ == ARSessionState::SessionInitializing ||
      state_ == ARSessionState::SessionTracking) {
    op->Complete();
    return op;
  }
  // A second request during an install shares the pending operation and does not restart its
  // timer.
  if (install_) return install_;
  install_ = op;
  installSeconds_ = 0;
  SetState(ARSessionState::Installing);
  return op;
}

// Starting only records the wish; AdvanceAvailability acts on it once the state is Ready, so this
// may be called before the availability check ends. Stopping returns to Ready at once and leaves
// the planes in place.
void SimulatedAR::SetSessionRunning(bool running) {
  running_ = running;
  if (!running && (state_ == ARSessionState::SessionInitializing ||
                   state_ == ARSessionState::SessionTracking)) {
    SetState(ARSessionState::Ready);
  }
}

// Only marks the planes for removal, so that the next DetectPlanes can report them as removed. A
// tracking session also has to initialise again before it finds new ones.
void SimulatedAR::ResetSession() {
  removeAll_ = true;
  if (state_ == ARSessionState::SessionTracking) SetState(ARSessionState::SessionInitializing);
}

void SimulatedAR::SetState(ARSessionState state) {
  if (state_ == state) return;
  state_ = state;
  stateSeconds_ = 0;
  OnStateChanged.Raise(state);
}

// Takes at most one state step per call, and time left over is not carried into the next state.
// With updates of 0.125 s and a supported device, the check starts in update 1, Ready comes in
// update 3, initialising in update 4 if the session is running, and tracking in update 7.
void SimulatedAR::AdvanceAvailability(double dt) {
  stateSeconds_ += dt;
  if (install_) {
    installSeconds_ += dt;
    if (installSeconds_ < kInstallSeconds) return;
    // The pending operation is cleared first and finished last: code reacting to its result
    // already finds the new state, and a further Install is not handed the finished operation.
    auto op = std::move(install_);
    install_.reset();
    if (availability_ == Availability::InstallFails) {
      SetState(ARSessionState::NeedsInstall);
      op->Fail("the AR services could not be installed");
    } else {
      availability_ = Availability::Supported;
      SetState(ARSessionState::Ready);
      op->Complete();
    }
    return;
  }
  switch (state_) {
    case ARSessionState::None:
      SetState(ARSessionState::CheckingAvailability);
      break;
    case ARSessionState::CheckingAvailability:
      if (stateSeconds_ < kCheckSeconds) break;
      switch (availability_) {
        case Availability::Supported:
          SetState(ARSessionState::Ready);
          break;
        case Availability::NeedsInstall:
          SetState(ARSessionState::NeedsInstall);
          break;
        case Availability::Unsupported:
          SetState(ARSessionState::Unsupported);
          break;
        case Availability::Installing:
        case Availability::InstallFails:
          SetState(ARSessionState::Installing);
          break;
      }
      break;
    case ARSessionState::Ready:
      if (running_) SetState(ARSessionState::SessionInitializing);
      break;
    case ARSessionState::SessionInitializing:
      if (stateSeconds_ >= kInitializeSeconds) SetState(ARSessionState::SessionTracking);
      break;
    default:
      break;
  }
}

// Projects a 9 by 9 grid of points onto the camera's axes and widens the seen rectangle around
// those inside the view. The result is a bounding box, so it can include spots between two
// sightings, and surfaces do not hide one another.
void SimulatedAR::Observe(Tracked& t) const {
  const engine::Pose camera = cameraPose();
  const Vector3 forward = camera.rotation * Vector3::Forward();
  const Vector3 up = camera.rotation * Vector3::Up();
  const Vector3 right = camera.rotation * Vector3::Right();
  const Surface& s = t.surface;
  const Vector3 normal = s.pose.rotation * Vector3::Up();
  if (Vector3::Dot(normal, camera.position - s.pose.position) <= 0) return;  // seen from behind
  // An eighth of the side. On the 4 m wide floor the samples lie 0.5 m apart and each one vouches
  // for 0.25 m to either side.
  const float cell = 1.0f / (kSamples - 1);
  for (int i = 0; i < kSamples; ++i) {
    for (int j = 0; j < kSamples; ++j) {
      const Vector2 local{(i * cell * 2 - 1) * s.halfSize.x, (j * cell * 2 - 1) * s.halfSize.y};
      const Vector3 point = s.pose.position + s.pose.rotation * Vector3{local.x, 0, local.y};
      const Vector3 d = point - camera.position;
      const float depth = Vector3::Dot(d, forward);
      // Points behind the camera have to go before the width and height tests, whose limits scale
      // with depth.
      if (depth < 0.1f || depth > kFarSight) continue;
      if (std::fabs(Vector3::Dot(d, right)) > kTanHalfWidth * depth) continue;
      if (std::fabs(Vector3::Dot(d, up)) > kTanHalfHeight * depth) continue;
      // The camera sees the sample and the ground around it, half a cell each way.
      const Vector2 margin{s.halfSize.x * cell, s.halfSize.y * cell};
      const Vector2 lo{std::max(local.x - margin.x, -s.halfSize.x),
                       std::max(local.y - margin.y, -s.halfSize.y)};
      const Vector2 hi{std::min(local.x + margin.x, s.halfSize.x),
                       std::min(local.y + margin.y, s.halfSize.y)};
      if (!t.seen) {
        t.seen = true;
        t.seenMin = lo;
        t.seenMax = hi;
      } else {
        t.seenMin = {std::min(t.seenMin.x, lo.x), std::min(t.seenMin.y, lo.y)};
        t.seenMax = {std::max(t.seenMax.x, hi.x), std::max(t.seenMax.y, hi.y)};
      }
    }
  }
}

bool SimulatedAR::Detected(const Tracked& t) const {
  const auto kind = t.surface.alignment == PlaneAlignment::Vertical
                        ? engine::PlaneDetectionMode::Vertical
                        : engine::PlaneDetectionMode::Horizontal;
  return engine::Detects(mode_, kind);
}

// Centres the plane on the seen part, not on the surface: seen from -2 to 1 along x, it sits at
// -0.5 with a half-width of 1.5. The boundary is relative to that centre, so pose and corners must
// be replaced together.
engine::ARPlane SimulatedAR::PlaneOf(const Tracked& t) const {
  const Vector2 mid = (t.seenMin + t.seenMax) * 0.5f;
  const Vector2 half = (t.seenMax - t.seenMin) * 0.5f;
  engine::ARPlane plane;
  plane.id = t.planeId;
  plane.alignment = t.surface.alignment;
  plane.pose.rotation = t.surface.pose.rotation;
  plane.pose.position =
      t.surface.pose.position + t.surface.pose.rotation * Vector3{mid.x, 0, mid.y};
  // Corners in the order the plane utilities count as a positive turn.
  plane.boundary = {{-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
  return plane;
}

void SimulatedAR::DetectPlanes(double dt, engine::ARPlanesChanged& changed) {
  auto forget = [&](Tracked& t) {
    auto it = std::find_if(planes_.begin(), planes_.end(),
                           [&](const engine::ARPlane& p) { return p.id == t.planeId; });
    if (it != planes_.end()) {
      changed.removed.push_back(*it);
      planes_.erase(it);
    }
    t.planeId = 0;
  };
  // Runs before the tracking check because ResetSession has already left the tracking state;
  // otherwise the removals would wait until tracking resumed.
  if (removeAll_) {
    removeAll_ = false;
    for (Tracked& t : tracked_) {
      if (t.planeId != 0) forget(t);
      // Clearing this makes Observe start a new extent instead of widening the old one. The delay
      // drawn in Track is kept and has to pass again.
      t.seen = false;
      t.seenFor = 0;
    }
    // Scripted planes were placed by hand; a reset takes them away for good.
    std::erase_if(tracked_, [](const Tracked& t) { return t.scripted; });
  }
  if (state_ != ARSessionState::SessionTracking) return;
  for (Tracked& t : tracked_) {
    // Planes of a kind no longer asked for stay as they are: detection and growth stop.
    if (!Detected(t)) continue;
    const Vector2 before[2] = {t.seenMin, t.seenMax};
    const bool wasSeen = t.seen;
    Observe(t);
    if (!t.seen) continue;
    // The update of the first sighting adds no time, and the clock then runs on even if the camera
    // looks away. With a delay of 0.5 s and updates of 0.25 s, the plane appears in the second
    // update after the sighting.
    if (wasSeen) t.seenFor += dt;
    if (t.planeId == 0) {
      if (t.seenFor < t.detectAfter) continue;
      t.planeId = nextId_++;
      planes_.push_back(PlaneOf(t));
      changed.added.push_back(planes_.back());
      continue;
    }
    const float growth = std::max({before[0].x - t.seenMin.x, before[0].y - t.seenMin.y,
                                   t.seenMax.x - before[1].x, t.seenMax.y - before[1].y});
    // Undoing a small growth keeps the last reported boundary as the baseline, so slow growth
    // still in view can add up to a reported step.
    if (growth < kGrowthStep) {
      t.seenMin = before[0];  // keep the reported boundary and the plane in step
      t.seenMax = before[1];
      continue;
    }
    // A nonzero planeId has an entry in planes_, since both are set and cleared together, so the
    // search result is used without a check.
    auto it = std::find_if(planes_.begin(), planes_.end(),
                           [&](const engine::ARPlane& p) { return p.id == t.planeId; });
    *it = PlaneOf(t);
    changed.updated.push_back(*it);
  }
}

void SimulatedAR::Update(double deltaSeconds) {
  // State goes first, so the update that reaches tracking can already observe surfaces. The change
  // event goes last, when planes_ matches what it reports.
  AdvanceAvailability(deltaSeconds);
  engine::ARPlanesChanged changed;
  DetectPlanes(deltaSeconds, changed);
  if (!changed.empty()) OnPlanesChanged.Raise(changed);
}

}  // namespace lumora::platform
