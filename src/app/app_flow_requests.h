#pragma once

#include "engine/core/component.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// What a screen scene's buttons ask of the app flow. Screens load beside the main scene and
// cannot refer to its state manager, so their authored clicks call these, which reach it
// through the registry; without a registry (a scene opened on its own) they do nothing.
class AppFlowRequests : public engine::Component {
 public:
  void Back();
  void Leave();
  void OpenGallery();

  static void Describe(engine::TypeBuilder<AppFlowRequests>& t);
};

}  // namespace lumora
