#pragma once

#include <string>

#include "engine/catalog/catalog.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

enum class EndPointType { Dev = 0, QA = 1, Prod = 2 };

// Optional re-targeting of every remote bundle URL to a Dev, QA or Prod base. The settings
// are the world's (one set for the whole run); the component copies its fields into them
// every frame while it exists, and the last copy stays in force after it is gone.
class AddressablesEndPointsHelper {
 public:
  struct Settings {
    engine::Ref<StringData> endPointDev;
    engine::Ref<StringData> endPointQA;
    engine::Ref<StringData> endPointProd;
    EndPointType endPointType = EndPointType::Dev;
    bool enableBypass = false;
  };

  static Settings& settings(engine::World& world) { return world.Global<Settings>(); }
  // Installs MyCustomTransform on the world's catalog, once, at start-up.
  static void SetInternalIdTransform(engine::World& world);
  static std::string MyCustomTransform(engine::World& world,
                                       const engine::ResourceLocation& location);
  static std::string GetFinalEndPoint(engine::World& world, const std::string& path);
};

class AddressablesEndPoints : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<AddressablesEndPoints>& t);

  engine::Ref<StringData> endPointDev;
  engine::Ref<StringData> endPointQA;
  engine::Ref<StringData> endPointProd;
  EndPointType endPointType = EndPointType::Dev;
  bool enableBypass = false;

  void Update() override;
};

}  // namespace lumora
