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

// A flip-book loading spinner: shows its frames in turn at `fps`. With no frames (or no
// positive rate) it shows nothing new and never fails.
class GlobeSpinner : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  std::vector<engine::Ref<engine::Sprite>> frames;
  float fps = 25.0f;
  bool active = true;
  int curFrame = 0;
  double lastFrameTime = 0.0;

  void Update() override;

  static void Describe(engine::TypeBuilder<GlobeSpinner>& t);
};

}  // namespace lumora
