#pragma once

#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "src/loading/loader_progress.h"

namespace lumora {

// Listeners on one load's progress object that can be moved to another one at once: the
// widgets that follow the selected experience rebind to each new selection's progress.
class LoaderProgressSubscription {
 public:
  struct Handlers {
    std::function<void()> started;
    std::function<void(float)> progress;
    std::function<void()> completed;
    std::function<void()> failed;
  };

  LoaderProgressSubscription() = default;
  LoaderProgressSubscription(const LoaderProgressSubscription&) = delete;
  LoaderProgressSubscription& operator=(const LoaderProgressSubscription&) = delete;
  ~LoaderProgressSubscription() { Clear(); }

  // Drops the listeners on the previous progress object and listens to `target` instead.
  void Bind(const engine::Ref<LoaderProgress>& target, const Handlers& handlers) {
    Clear();
    target_ = target;
    if (!target) return;
    if (handlers.started) Keep(target->OnLoadStarted, handlers.started);
    if (handlers.progress) Keep(target->OnLoadProgress, handlers.progress);
    if (handlers.completed) Keep(target->OnLoadCompleted, handlers.completed);
    if (handlers.failed) Keep(target->OnLoadFailed, handlers.failed);
  }
  void Clear() {
    for (auto& remove : removers_) remove();
    removers_.clear();
    target_ = nullptr;
  }
  const engine::Ref<LoaderProgress>& target() const { return target_; }
  bool bound() const { return !removers_.empty(); }

 private:
  template <class... Args, class F>
  void Keep(engine::Event<Args...>& event, const F& listener) {
    removers_.push_back(event.RemoverFor(event.Add(listener)));
  }

  engine::Ref<LoaderProgress> target_;
  std::vector<std::function<void()>> removers_;
};

}  // namespace lumora
