#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Holds the app's default camera and light under `content`, so experiences that bring their
// own can switch the pair off and on as one.
class MainCameraAndLight : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> content;

  static void Describe(engine::TypeBuilder<MainCameraAndLight>& t);
};

}  // namespace lumora
