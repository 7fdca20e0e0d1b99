/*
 * Keeps delayed calls in a flat list and runs the due ones against the world's scaled time.
 * Cancelling only marks an entry, and RunDue drops marked entries after its loop, so its indices
 * stay valid while calls add or cancel others.
 */
#include "engine/core/invoke_scheduler.h"

#include <algorithm>

#include "engine/core/world.h"

namespace lumora::engine {

void InvokeScheduler::Add(Component* owner, std::string name, std::function<void()> call,
                          double delay, double repeat) {
  entries_.push_back(
      {owner, std::move(name), std::move(call), world_.time().time + std::max(0.0, delay), repeat});
}

void InvokeScheduler::Cancel(const Component* owner) {
  for (auto& e : entries_) {
    if (e.owner == owner) e.cancelled = true;
  }
}

void InvokeScheduler::Cancel(const Component* owner, const std::string& name) {
  for (auto& e : entries_) {
    if (e.owner == owner && e.name == name) e.cancelled = true;
  }
}

bool InvokeScheduler::IsPending(const Component* owner, const std::string* name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == owner && (!name || e.name == *name);
  });
}

void InvokeScheduler::RunDue() {
  const double now = world_.time().time;
  running_ = true;
  // Fixed before the loop, so a call added by another waits for the next pass even with zero
  // delay.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].cancelled || entries_[i].due > now + 1e-6) continue;
    if (entries_[i].repeat > 0.0) {
      // Counts from the old due time, not from now: due at 1.0 with repeat 0.5 and run at 1.2, it
      // is next due at 1.5.
      entries_[i].due += entries_[i].repeat;
    } else {
      entries_[i].cancelled = true;
    }
    // The call may add entries (reallocating the vector), so copy it out first.
    auto call = entries_[i].call;
    call();
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace lumora::engine
