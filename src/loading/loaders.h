#pragma once

#include "engine/core/ref.h"
#include "src/app/experience_deep_linker.h"
#include "src/framework/trevik_manager.h"
#include "src/loading/addressable_sprite_loader.h"
#include "src/loading/experience_loader.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The manager that hands the rest of the app its loader instances, reached as
// Managers::Loaders. It holds authored references only; its set-up and step do nothing.
class Loaders : public TrevikManager {
 public:
  engine::Ref<ExperienceLoader> experienceLoader;
  engine::Ref<AddressableSpriteLoader> addressableSpriteLoader;
  engine::Ref<ExperienceDeepLinker> experienceDeepLinker;

  void ManagedAwake() override {}
  void ManagedUpdate() override {}

  static void Describe(engine::TypeBuilder<Loaders>& t);
};

}  // namespace lumora
