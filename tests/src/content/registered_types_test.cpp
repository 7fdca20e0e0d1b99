#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/field_codec.h"
#include "engine/content/scene_plan.h"
#include "engine/core/asset_database.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "src/app/app_types.h"

namespace lumora {
namespace {

using engine::TypeInfo;
using engine::TypeKind;

// Every creatable component and asset type of the engine and the app, loaded from a file
// holding the field values a default instance writes, must write the same values again: a
// field whose value the loader cannot read back (an unregistered enum or record, a codec that
// loses something, a setter that ignores its value) shows up here.
class RegisteredTypesTest : public ::testing::Test {
 protected:
  RegisteredTypesTest() {
    engine::RegisterEngineTypes(registry);
    RegisterAppTypes(registry);
  }

  std::vector<const TypeInfo*> Creatable(TypeKind kind) const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : registry.types()) {
      if (t->kind == kind && t->factory) out.push_back(t.get());
    }
    return out;
  }

  // One inactive object per type, so no hook runs; returns the components in type order.
  std::vector<engine::Component*> LoadComponents(const std::vector<const TypeInfo*>& types,
                                                 const std::vector<nlohmann::json>& fields) {
    nlohmann::json objects = nlohmann::json::array();
    for (std::size_t i = 0; i < types.size(); ++i) {
      nlohmann::json c = {{"type", types[i]->name}};
      if (!fields.empty()) c["fields"] = fields[i];
      objects.push_back(
          {{"id", i}, {"name", types[i]->name}, {"active", false}, {"components", {c}}});
    }
    engine::ResolveContext cx(registry, &world.assets(), nullptr);
    auto plan = engine::ScenePlan::Resolve({{"objects", objects}}, cx);
    EXPECT_TRUE(plan) << cx.error();
    std::vector<engine::Component*> out;
    if (!plan) return out;
    for (engine::SceneObject* o : plan->Build(world.CreateScene("Types"))) {
      out.push_back(o->components().front().get());
    }
    return out;
  }

  nlohmann::json Write(const TypeInfo& type, engine::Object& instance) {
    nlohmann::json out;
    EXPECT_TRUE(engine::WriteFields(type, type.self(&instance), out))
        << type.name << " has a default field value that cannot be written";
    return out;
  }

  engine::TypeRegistry registry;
  engine::World world;
};

TEST_F(RegisteredTypesTest, EveryComponentTypeIsCreatedAndKeepsItsDefaultsThroughAFile) {
  const auto types = Creatable(TypeKind::Component);
  ASSERT_FALSE(types.empty());
  const auto created = LoadComponents(types, {});
  ASSERT_EQ(created.size(), types.size());
  std::vector<nlohmann::json> written;
  for (std::size_t i = 0; i < types.size(); ++i) {
    ASSERT_EQ(registry.FindFor(*created[i]), types[i]) << types[i]->name;
    written.push_back(Write(*types[i], *created[i]));
  }
  const auto reloaded = LoadComponents(types, written);
  ASSERT_EQ(reloaded.size(), types.size());
  for (std::size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(Write(*types[i], *reloaded[i]), written[i]) << types[i]->name;
  }
}

TEST_F(RegisteredTypesTest, EveryAssetTypeIsCreatedAndKeepsItsDefaultsThroughAFile) {
  const auto types = Creatable(TypeKind::Asset);
  ASSERT_FALSE(types.empty());
  std::vector<engine::ContentFile> files;
  std::vector<nlohmann::json> written;
  for (const TypeInfo* type : types) {
    auto instance = type->factory();
    written.push_back(Write(*type, *instance));
    nlohmann::json doc = {
        {"type", type->name}, {"guid", "defaults-" + type->name}, {"fields", written.back()}};
    files.push_back({type->name + ".asset.json", doc.dump()});
  }
  const auto problems = engine::LoadAssets(files, registry, world.assets());
  ASSERT_TRUE(problems.empty()) << problems.front();
  for (std::size_t i = 0; i < types.size(); ++i) {
    engine::DataAsset* loaded = world.assets().Find("defaults-" + types[i]->name);
    ASSERT_NE(loaded, nullptr) << types[i]->name;
    EXPECT_EQ(Write(*types[i], *loaded), written[i]) << types[i]->name;
  }
}

}  // namespace
}  // namespace lumora
