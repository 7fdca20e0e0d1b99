#include "engine/tween/sequence.h"

#include <algorithm>
#include <limits>

namespace lumora::engine {

void Sequence::Insert(float at, std::shared_ptr<Tween> tween) {
  if (!tween) return;
  at = std::max(at, 0.0f);
  lastStart_ = at;
  duration = std::max(duration, at + tween->FullDuration());
  items_.push_back(Item{at, std::move(tween), {}});
}

void Sequence::AppendInterval(float seconds) { duration += std::max(seconds, 0.0f); }

void Sequence::InsertCallback(float at, std::function<void()> callback) {
  at = std::max(at, 0.0f);
  lastStart_ = at;
  duration = std::max(duration, at);
  items_.push_back(Item{at, nullptr, std::move(callback)});
}

bool Sequence::Contains(const Tween& tween) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Item& i) { return i.tween.get() == &tween; });
}

void Sequence::Rewind() {
  Tween::Rewind();
  shownLoop_ = -1;
  for (Item& item : items_) {
    item.fired = false;
    if (item.tween) item.tween->Rewind();
  }
}

void Sequence::PlayTo(double time) {
  // Items may kill the sequence from their callbacks; iterate by index over a stable list.
  for (std::size_t i = 0; i < items_.size() && !killed(); ++i) {
    Item& item = items_[i];
    if (time < item.at) continue;
    if (item.tween) {
      if (!item.tween->TargetAlive()) {
        item.tween->Kill();
      } else {
        // A child that loops forever plays one loop inside a sequence.
        item.tween->Goto(std::min(time - item.at, static_cast<double>(item.tween->FullDuration())));
      }
    } else if (!item.fired) {
      item.fired = true;
      if (item.callback) item.callback();
    }
  }
}

void Sequence::Render(int loop, float fraction) {
  if (loop != shownLoop_) {
    if (shownLoop_ >= 0) {
      // Finish the loop that ended between two steps before replaying from the start.
      PlayTo(std::numeric_limits<double>::max());
      for (Item& item : items_) {
        item.fired = false;
        if (item.tween) item.tween->Rewind();
      }
    }
    shownLoop_ = loop;
  }
  PlayTo(fraction >= 1.0f ? std::numeric_limits<double>::max()
                          : static_cast<double>(fraction) * duration);
}

void Sequence::OnKilled() {
  for (Item& item : items_) {
    if (item.tween) item.tween->Kill();
  }
}

}  // namespace lumora::engine
