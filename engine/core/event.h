#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lumora::engine {

// Identifies one subscription of one event. Zero is never issued.
struct EventToken {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(EventToken, EventToken) = default;
};

// A multicast, synchronous event. Listeners run in the order they were added. Raising
// iterates a snapshot, so a listener may add or remove listeners or raise the event again:
// listeners added during a raise are first called by the next raise, and a listener removed
// during a raise is not called for the rest of it.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

 private:
  struct Slot {
    std::uint64_t id;
    Listener fn;
    bool live;
  };
  struct Impl {
    std::vector<std::shared_ptr<Slot>> slots;
    std::uint64_t nextId = 1;
    void Remove(EventToken token) {
      for (auto it = slots.begin(); it != slots.end(); ++it) {
        if ((*it)->id == token.id) {
          (*it)->live = false;
          slots.erase(it);
          return;
        }
      }
    }
  };

 public:
  Event() : impl_(std::make_shared<Impl>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventToken Add(Listener listener) {
    auto slot = std::make_shared<Slot>(Slot{impl_->nextId++, std::move(listener), true});
    impl_->slots.push_back(slot);
    return EventToken{slot->id};
  }

  // Removes exactly the subscription with this token; a stale token is ignored.
  void Remove(EventToken token) { impl_->Remove(token); }

  void Clear() {
    for (auto& s : impl_->slots) s->live = false;
    impl_->slots.clear();
  }

  bool HasListeners() const { return !impl_->slots.empty(); }
  std::size_t ListenerCount() const { return impl_->slots.size(); }

  void Raise(Args... args) const {
    if (impl_->slots.empty()) return;
    // Keep the storage alive even if the event's owner is destroyed by a listener.
    const auto keep = impl_;
    const auto snapshot = keep->slots;
    for (const auto& slot : snapshot) {
      if (slot->live) slot->fn(args...);
    }
  }

  // A handle that can remove a subscription later without keeping the event alive; used by
  // Component::Listen so a subscription outliving its event is harmless.
  class Remover {
   public:
    Remover() = default;
    void operator()() const {
      if (auto impl = impl_.lock()) impl->Remove(token_);
    }

   private:
    friend class Event;
    Remover(std::weak_ptr<Impl> impl, EventToken token) : impl_(std::move(impl)), token_(token) {}
    std::weak_ptr<Impl> impl_;
    EventToken token_;
  };
  Remover RemoverFor(EventToken token) const { return Remover(impl_, token); }

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace lumora::engine
