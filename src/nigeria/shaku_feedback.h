#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class Animator;
class Transform;
}  // namespace lumora::engine

namespace lumora {

// The hit marker: a ring that pops at the part of the dancer the current move is about.
class ShakuFeedback : public engine::Component {
 public:
  static constexpr const char* SHOW_TRIGGER = "Show";

  engine::Ref<engine::Animator> animator;

  // Moves the marker to `point`'s local position (the marker and the points share a parent).
  void Show(const engine::Transform& point);

  static void Describe(engine::TypeBuilder<ShakuFeedback>& t);
};

}  // namespace lumora
