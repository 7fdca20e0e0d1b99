/*
 * Turns each frame's touches into pointer events for UI elements and scene objects. Poll refreshes
 * the canvases, then sends each touch by its phase to Press, Move or Release, which share one
 * PointerEventData per finger, kept in pointers_ until the touch ends or is canceled. Targets come
 * from PointerRaycast, and HandlerOf climbs from the hit to the object that takes the event.
 * Canvases, graphics and raycasters are held as raw pointers, so each must be removed before it is
 * destroyed.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace lumora::engine {

namespace {

// Climbs from the given object through its parents to the first one with an active, enabled
// component that implements H. Returns null when the start is null or nothing matches.
template <class H>
SceneObject* HandlerOf(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    }
  }
  return nullptr;
}

template <class H, class F>
void Send(SceneObject* object, F&& call) {
  if (!object) return;
  // Collected before any call, because a handler may add components and upset a loop over the live
  // list. Each target is checked again at its turn, since an earlier handler may have disabled it
  // or marked it for destruction.
  std::vector<Component*> targets;
  for (const auto& c : object->components()) {
    if (dynamic_cast<H*>(c.get())) targets.push_back(c.get());
  }
  for (Component* c : targets) {
    if (c->isActiveAndEnabled() && !c->isDestroyPending()) call(*dynamic_cast<H*>(c));
  }
}

// Sibling indices from the root: a later path is drawn later (on top).
std::vector<std::size_t> HierarchyPath(const SceneObject& o) {
  std::vector<std::size_t> path;
  for (const SceneObject* p = &o; p; p = p->parent()) path.push_back(p->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(&world) {
  world.Global<Input>();  // input polls first, so the event system sees this frame's touches
  hook_ = world.AddFrameHook(FrameStage::Poll, [this] { Poll(); });
}

// The hook captures this, so it must not outlast the object.
EventSystem::~EventSystem() { world_->RemoveFrameHook(hook_); }

void EventSystem::AddCanvas(Canvas& canvas) { canvases_.push_back(&canvas); }
void EventSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }
void EventSystem::AddGraphic(Graphic& graphic) { graphics_.push_back(&graphic); }
void EventSystem::RemoveGraphic(Graphic& graphic) { std::erase(graphics_, &graphic); }
void EventSystem::AddSceneRaycaster(SceneRaycaster& r) { sceneRaycasters_.push_back(&r); }
void EventSystem::RemoveSceneRaycaster(SceneRaycaster& r) { std::erase(sceneRaycasters_, &r); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
  struct Hit {
    RaycastResult result;
    int order;
    std::vector<std::size_t> path;
  };
  std::vector<Hit> hits;
  const SceneObject* lastParent = nullptr;
  Vector3 inParent{screen.x, screen.y, 0};
  for (Graphic* g : graphics_) {
    if (!g->raycastTarget || g->isDestroyPending()) continue;
    const SceneObject* parent = g->sceneObject().parent();
    // Consecutive graphics under the same parent reuse the converted point. Without a parent the
    // screen point is used as it is.
    if (parent != lastParent || !lastParent) {
      lastParent = parent;
      inParent = parent ? parent->transform().InverseTransformPoint({screen.x, screen.y, 0})
                        : Vector3{screen.x, screen.y, 0};
    }
    if (!g->rectTransform().ContainsParentPoint(inParent)) continue;
    // Under a parent scaled to nothing every point maps onto the parent's origin, so the
    // rectangle test alone would let an element that covers no pixel catch touches anywhere.
    if (!(g->rectTransform().WorldArea() > 0.0f)) continue;
    Canvas* canvas = g->canvas();
    if (!canvas || !canvas->isActiveAndEnabled() || canvas->renderMode == RenderMode::WorldSpace) {
      continue;
    }
    if (!CanvasGroup::RaycastsReach(g->sceneObject())) continue;
    hits.push_back({{g, &g->sceneObject(), canvas, {}, {}, 0.0f},
                    canvas->sortingOrder,
                    HierarchyPath(g->sceneObject())});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.order != b.order) return a.order > b.order;
    // Paths compare element by element and a child's path extends its parent's, so {0, 2, 1} comes
    // before {0, 2}, and both before {0, 1}: children lie over their parent, later siblings over
    // earlier ones.
    return a.path > b.path;
  });
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (Hit& h : hits) out.push_back(h.result);
  return out;
}

RaycastResult EventSystem::Raycast(Vector2 screen) const {
  const auto all = RaycastAll(screen);
  return all.empty() ? RaycastResult{} : all.front();
}

RaycastResult EventSystem::PointerRaycast(Vector2 screen) const {
  RaycastResult best = Raycast(screen);
  if (best.object) return best;
  float bestOrder = 0.0f;
  for (const SceneRaycaster* r : sceneRaycasters_) {
    RaycastResult hit;
    if (!r->RaycastScreen(screen, hit) || !hit.object) continue;
    const float order = r->raycastOrder();
    // Distance only breaks ties: order 1 at distance 50 beats order 0 at distance 5. The test for
    // an empty best lets the first hit in even when its order is negative.
    if (!best.object || order > bestOrder || (order == bestOrder && hit.distance < best.distance)) {
      best = hit;
      bestOrder = order;
    }
  }
  return best;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  const Input& input = world_->Global<Input>();
  // Uses Raycast rather than PointerRaycast, so a scene hit does not count as UI. The mouse is
  // asked only when no touch has this id.
  if (const Touch* t = input.FindTouch(pointerId)) return Raycast(t->position).object != nullptr;
  return pointerId == 0 && Raycast(input.mousePosition()).object != nullptr;
}

void EventSystem::Poll() {
  // Layout comes first, so the raycasts below test rectangles that fit the current screen.
  for (Canvas* c : canvases_) c->Refresh();
  const Input& input = world_->Global<Input>();
  for (const Touch& t : input.touches()) {
    // Creates the record for a new finger and otherwise finds the one holding its press and drag
    // state.
    PointerEventData& e = pointers_[t.fingerId];
    e.pointerId = t.fingerId;
    e.position = t.position;
    e.delta = t.deltaPosition;
    switch (t.phase) {
      case TouchPhase::Began:
        Press(e);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        Move(e);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        Release(e, t.phase == TouchPhase::Canceled);
        // Must follow Release, because e refers to this entry.
        pointers_.erase(t.fingerId);
        break;
    }
  }
}

void EventSystem::Press(PointerEventData& e) {
  SceneObject* hit = PointerRaycast(e.position).object;
  e.pressPosition = e.position;
  e.pointerEnter = hit;
  e.rawPointerPress = hit;
  e.dragging = false;
  e.eligibleForClick = true;
  SceneObject* press = HandlerOf<IPointerDownHandler>(hit);
  if (press) {
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  } else {
    // Nothing is sent in this case, but the click handler is remembered so that Release can match
    // it.
    press = HandlerOf<IPointerClickHandler>(hit);
  }
  e.pointerPress = press;
  e.pointerDrag = HandlerOf<IDragHandler>(hit);
}

void EventSystem::Move(PointerEventData& e) {
  e.pointerEnter = PointerRaycast(e.position).object;
  SceneObject* drag = e.pointerDrag.Get();
  if (!drag) return;
  // Measured from the press point, not from the last move: with a threshold of 10, three moves of
  // 4 pixels in one direction start the drag at 12.
  if (!e.dragging && Vector2::Distance(e.position, e.pressPosition) >= dragThreshold) {
    e.dragging = true;
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    // When another object takes the drag, such as a list around a pressed button, the press ends
    // here, and clearing pointerPress keeps Release from sending a second pointer-up. An object
    // that is both pressed and dragged keeps its press and can still click.
    if (e.pointerPress != e.pointerDrag) {
      Send<IPointerUpHandler>(e.pointerPress.Get(),
                              [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      e.eligibleForClick = false;
      e.pointerPress = nullptr;
    }
  }
  if (e.dragging && e.delta.SqrMagnitude() > 0.0f) {
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

void EventSystem::Release(PointerEventData& e, bool canceled) {
  // A finger can also move in its last frame. That motion may start a drag and clear the press, so
  // pointerPress is read only afterwards.
  if (e.delta.SqrMagnitude() > 0.0f) Move(e);
  SceneObject* hit = PointerRaycast(e.position).object;
  e.pointerEnter = hit;
  SceneObject* press = e.pointerPress.Get();
  Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // Compares handlers rather than hits, so a finger that slides from a button's label to its icon
  // still clicks.
  if (!canceled && press && e.eligibleForClick && HandlerOf<IPointerClickHandler>(hit) == press) {
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  // A canceled touch ends its drag as well; only the click is withheld.
  if (e.dragging) {
    Send<IEndDragHandler>(e.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  }
}

}  // namespace lumora::engine
