#pragma once

#include <functional>
#include <vector>

namespace lumora::engine {

// A parameterless event whose listeners usually come from authored content (a button's
// click, a state handler's enter actions) and may also be added by code. Invoking iterates a
// snapshot, so a listener may add listeners or invoke the event again.
class AuthoredEvent {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void Invoke() const {
    const auto snapshot = listeners_;
    for (const auto& l : snapshot) l();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace lumora::engine
