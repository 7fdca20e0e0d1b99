#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Owner of the offline panel: shows it when a load failed and the device has no connection.
class NetworkStatusView : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<NetworkStatusView>& t);

  engine::Ref<engine::SceneObject> networkErrorView;

  void CheckNetworkStatus();
  void CloseNetworkErrorView();

  void Awake() override;
};

}  // namespace lumora
