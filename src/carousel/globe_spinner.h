#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A flip-book loading spinner: shows its frames one after the other at `fps`.
class GlobeSpinner : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<GlobeSpinner>& t);

  engine::Ref<engine::Image> image;
  std::vector<engine::Ref<engine::Sprite>> frames;
  float fps = 25.0f;
  bool active = true;
  int curFrame = 0;
  double lastFrameTime = 0.0;

  void Update() override;
};

}  // namespace lumora
