#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Shows a live camera picture on its own renderer: the front (selfie) camera when the device
// has one running, else the default (world-facing) camera that the AR platform films with.
class ShakuCamfeed : public engine::Component {
 public:
  enum class Feed { None, Front, Default };
  Feed feed() const { return feed_; }

  static void Describe(engine::TypeBuilder<ShakuCamfeed>& t);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  // The default camera's picture, copied in whenever the platform has a new one.
  std::unique_ptr<engine::Texture> picture_;
  std::uint64_t version_ = 0;
  Feed feed_ = Feed::None;
};

}  // namespace lumora
