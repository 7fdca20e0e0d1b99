#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/world.h"

namespace lumora::engine {

// The platform services a world runs with (preferences, web requests, catalog, host...),
// keyed by their interface type. The composition root provides them; code asks its world:
//   if (auto* web = GetService<WebRequests>(world())) ...
// A service that was not provided reads as null, so callers say clearly what is missing.
class Services {
 public:
  template <class T>
  void Provide(std::shared_ptr<T> service) {
    entries_[std::type_index(typeid(T))] = std::static_pointer_cast<void>(std::move(service));
  }
  template <class T>
  T* Get() const {
    auto it = entries_.find(std::type_index(typeid(T)));
    return it == entries_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  std::shared_ptr<T> Share() const {
    auto it = entries_.find(std::type_index(typeid(T)));
    return it == entries_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

template <class T>
T* GetService(World& world) {
  return world.Global<Services>().Get<T>();
}

template <class T>
void ProvideService(World& world, std::shared_ptr<T> service) {
  world.Global<Services>().Provide<T>(std::move(service));
}

}  // namespace lumora::engine
