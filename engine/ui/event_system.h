#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/pointer_events.h"

namespace lumora::engine {

class Canvas;
class Graphic;
class World;

struct RaycastResult {
  Graphic* graphic = nullptr;
  SceneObject* object = nullptr;
  Canvas* canvas = nullptr;
  // Scene hits (from a SceneRaycaster) also say where.
  Vector3 worldPosition;
  Vector3 worldNormal;
  float distance = 0.0f;
};

// Finds scene objects under a screen point for the event system (the physics raycaster).
class SceneRaycaster {
 public:
  virtual ~SceneRaycaster() = default;
  // The nearest hit at the point; false when there is none.
  virtual bool RaycastScreen(Vector2 screenPosition, RaycastResult& hit) const = 0;
  // Hits of a higher order win (the camera depth).
  virtual float raycastOrder() const = 0;
};

// Finds the UI elements under pointers and sends them pointer events, once per frame in the
// poll step, after input (world.Global<EventSystem>()).
//
// Hits are raycast-target graphics of enabled screen-space canvases whose rectangle holds the
// point and over which no canvas group lets raycasts through. A rectangle holds its left and
// lower edges but not its right and upper ones, so a point on the edge between two neighbours
// hits one of them; an element that covers no area on screen (of zero size, or scaled to
// nothing itself or through a parent) is never hit. A canvas group's alpha does not change
// hits: a group that hides its elements stops blocking raycasts with `blocksRaycasts`. The top-most
// is on the canvas with the highest sorting order, then the one drawn last: later in hierarchy
// order.
//
// Where no UI element is hit, the nearest hit of the scene raycasters (the highest order
// first) takes the pointer instead, so a touch that starts on the UI never reaches the scene.
//
// A press goes to the first pointer-down handler from the hit up (or, failing that, the first
// click handler); a release sends pointer-up to it and a click when the release is over the
// same click handler. Moving `dragThreshold` pixels from the press starts a drag on the first
// drag handler from the hit up; when that is not the pressed object, the press is released
// and cannot click.
class EventSystem {
 public:
  explicit EventSystem(World& world);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  float dragThreshold = 10.0f;

  // All hits at a screen point, top first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
  // The top hit (object null when nothing is hit).
  RaycastResult Raycast(Vector2 screenPosition) const;
  // Whether the pointer (a touch id; 0 is also the mouse) is over a UI element now.
  bool IsPointerOverUI(int pointerId) const;
  // What a pointer at the point goes to: the top UI element, else the nearest scene hit.
  RaycastResult PointerRaycast(Vector2 screenPosition) const;

  void Poll();

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddGraphic(Graphic& graphic);
  void RemoveGraphic(Graphic& graphic);
  void AddSceneRaycaster(SceneRaycaster& raycaster);
  void RemoveSceneRaycaster(SceneRaycaster& raycaster);

 private:
  void Press(PointerEventData& e);
  void Move(PointerEventData& e);
  void Release(PointerEventData& e, bool canceled);

  World* world_;
  std::uint64_t hook_ = 0;
  std::vector<Canvas*> canvases_;
  std::vector<Graphic*> graphics_;
  std::vector<SceneRaycaster*> sceneRaycasters_;
  std::unordered_map<int, PointerEventData> pointers_;
};

}  // namespace lumora::engine
