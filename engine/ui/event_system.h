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
};

// Finds the UI elements under pointers and sends them pointer events, once per frame in the
// poll step, after input (world.Global<EventSystem>()).
//
// Hits are raycast-target graphics of enabled screen-space canvases whose rectangle holds the
// point and over which no canvas group lets raycasts through. The top-most is on the canvas
// with the highest sorting order, then the one drawn last: later in hierarchy order.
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

  void Poll();

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddGraphic(Graphic& graphic);
  void RemoveGraphic(Graphic& graphic);

 private:
  void Press(PointerEventData& e);
  void Move(PointerEventData& e);
  void Release(PointerEventData& e, bool canceled);

  World* world_;
  std::uint64_t hook_ = 0;
  std::vector<Canvas*> canvases_;
  std::vector<Graphic*> graphics_;
  std::unordered_map<int, PointerEventData> pointers_;
};

}  // namespace lumora::engine
