#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"
#include "engine/services/plane_detection_mode.h"

namespace lumora::engine {

class Bitmap;

// The picture the device camera sees now, for drawing behind the scene; `version` grows with
// each new picture. No image where the platform draws the camera feed itself.
struct ARCameraFrame {
  const Bitmap* image = nullptr;
  std::uint64_t version = 0;
};

// The AR platform's session states, in the platform's order (content stores the numbers).
enum class ARSessionState {
  None = 0,
  Unsupported = 1,
  CheckingAvailability = 2,
  NeedsInstall = 3,
  Installing = 4,
  Ready = 5,
  SessionInitializing = 6,
  SessionTracking = 7,
};
std::string_view ARSessionStateName(ARSessionState state);

enum class PlaneAlignment { HorizontalUp, HorizontalDown, Vertical };

struct Pose {
  Vector3 position;
  Quaternion rotation;
  friend bool operator==(const Pose&, const Pose&) = default;
};

using TrackableId = std::uint64_t;

// A detected surface in session space. The plane's own y axis is its normal; its boundary is a
// convex polygon of points (x, z) in the plane's space around `pose.position`.
struct ARPlane {
  TrackableId id = 0;
  Pose pose;
  PlaneAlignment alignment = PlaneAlignment::HorizontalUp;
  std::vector<Vector2> boundary;
};

struct ARPlanesChanged {
  std::vector<ARPlane> added;
  std::vector<ARPlane> updated;
  std::vector<ARPlane> removed;
  bool empty() const { return added.empty() && updated.empty() && removed.empty(); }
};

struct ARRaycastHit {
  TrackableId planeId = 0;
  Pose pose;           // the hit point, with the plane's rotation
  float distance = 0;  // from the ray's origin, in metres
};

// What the camera sees of the light; a value the platform cannot estimate is left unset.
struct ARLightEstimate {
  bool valid = false;
  float averageBrightness = 0;  // 0..1
  float colorTemperature = 0;   // kelvin
  Vector3 mainLightDirection;   // towards the scene
};

// The device's AR facility: whether it can run AR (and installing what it lacks), the session
// with its camera pose, surfaces found as planes, ray casts against them, auto-focus and light
// estimation. State and plane changes are raised from Update, which the frame poll calls
// (PumpAR), so listeners always run on the main thread between frames' logic.
class ARService {
 public:
  virtual ~ARService() = default;

  virtual ARSessionState state() const = 0;
  // Asks the platform to install its AR services; the operation fails when that did not work.
  virtual std::shared_ptr<AsyncOperation> Install() = 0;
  // Starts or pauses tracking. A running session goes initialising, then tracking.
  virtual void SetSessionRunning(bool running) = 0;
  // Forgets every plane (raised as removed) and starts detection anew.
  virtual void ResetSession() = 0;

  virtual void SetPlaneDetectionMode(PlaneDetectionMode mode) = 0;
  virtual PlaneDetectionMode planeDetectionMode() const = 0;
  virtual const std::vector<ARPlane>& planes() const = 0;

  // The device camera in session space.
  virtual Pose cameraPose() const = 0;
  virtual void SetAutoFocus(bool on) = 0;
  virtual bool autoFocus() const = 0;
  virtual ARLightEstimate lightEstimate() const = 0;
  virtual ARCameraFrame cameraFrame() { return {}; }

  // Advances the session by `deltaSeconds` of real time and raises what changed.
  virtual void Update(double deltaSeconds) = 0;

  Event<ARSessionState> OnStateChanged;
  Event<const ARPlanesChanged&> OnPlanesChanged;
};

// Hits of `ray` on the planes, inside their boundaries and in front of the ray, nearest first.
std::vector<ARRaycastHit> RaycastPlanes(const std::vector<ARPlane>& planes, const Ray& ray);
// The winding number of `point` around the closed polygon `boundary` (non-zero: inside).
int PolygonWindingNumber(Vector2 point, const std::vector<Vector2>& boundary);

// Hooks the service into the frame poll: Update with the frame's real delta. The service must
// outlive the hook.
World::HookId PumpAR(World& world, ARService& ar);

}  // namespace lumora::engine
