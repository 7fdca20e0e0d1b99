/*
 * Queues injected touch and mouse events and turns them into per-frame touch state. The injectors
 * only append to `pending_`; Poll, hooked into the world's Poll stage, replays that queue in order
 * onto `touches_`, and the button queries read the result. So an injected event shows only after
 * the next Poll, and one that has to wait goes back into `pending_` for the poll after that.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/world.h"

namespace lumora::engine {

Input::Input(World& world) : world_(&world) {
  // The hook captures `this`, so the destructor must remove it before the object goes away.
  hook_ = world.AddFrameHook(FrameStage::Poll, [this] { Poll(); });
}

Input::~Input() { world_->RemoveFrameHook(hook_); }

void Input::TouchDown(int fingerId, Vector2 position) {
  pending_.push_back({Kind::Down, fingerId, position});
}
void Input::TouchMove(int fingerId, Vector2 position) {
  pending_.push_back({Kind::Move, fingerId, position});
}
void Input::TouchUp(int fingerId) { pending_.push_back({Kind::Up, fingerId, {}}); }
void Input::TouchCancel(int fingerId) { pending_.push_back({Kind::Cancel, fingerId, {}}); }

void Input::MouseMove(Vector2 position) {
  // A moving mouse with no button held is no touch, but it is where the pointer is.
  pending_.push_back({Kind::Move, 0, position});
}

Touch* Input::Find(int fingerId) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.fingerId == fingerId; });
  // Points into `touches_`, so it holds only until a touch is added or erased.
  return it == touches_.end() ? nullptr : &*it;
}

const Touch* Input::FindTouch(int fingerId) const {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.fingerId == fingerId; });
  return it == touches_.end() ? nullptr : &*it;
}

bool Input::GetMouseButtonDown() const {
  const Touch* t = FindTouch(0);
  return t && t->phase == TouchPhase::Began;
}

bool Input::GetMouseButtonUp() const {
  const Touch* t = FindTouch(0);
  return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}

void Input::Poll() {
  // A finished touch stays readable for one frame, the one it ended in, and goes at the start of
  // the next poll.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::vector<Pending> later;
  std::vector<int> settled;  // fingers that began or ended this frame
  for (const Pending& p : pending_) {
    // Once a finger has begun or ended in this poll, its later events wait in order. Down, Move
    // and Up injected together give Began now, then Ended next frame with the move's delta.
    const bool waits = std::find(settled.begin(), settled.end(), p.fingerId) != settled.end() ||
                       std::any_of(later.begin(), later.end(),
                                   [&](const Pending& l) { return l.fingerId == p.fingerId; });
    if (waits) {
      later.push_back(p);
      continue;
    }
    Touch* t = Find(p.fingerId);
    switch (p.kind) {
      case Kind::Down:
        // A second Down for a finger already touching is dropped, which keeps finger ids unique in
        // `touches_`.
        if (t) break;
        touches_.push_back({p.fingerId, p.position, {}, TouchPhase::Began});
        settled.push_back(p.fingerId);
        break;
      case Kind::Move:
        if (p.fingerId == 0) mousePosition_ = p.position;
        if (!t) break;
        // Deltas add up over a frame: moves from x 10 to 14 to 20 give 4 + 6 = 10.
        t->deltaPosition += p.position - t->position;
        t->position = p.position;
        t->phase = TouchPhase::Moved;
        break;
      case Kind::Up:
      case Kind::Cancel:
        if (!t) break;
        t->phase = p.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        settled.push_back(p.fingerId);
        break;
    }
    // Down does not set the pointer itself; this line brings it to touch 0.
    if (const Touch* touch = Find(0)) mousePosition_ = touch->position;
  }
  pending_ = std::move(later);
}

void Input::Vibrate() {
  ++vibrations_;
  OnVibrate.Raise();
}

}  // namespace lumora::engine
