/*
 * Fills a world with two dancer models and their animator and template assets, read from the
 * content folder of the source tree. SetUp finds each model's address in bundles.json, loads both
 * models, and then passes the JSON assets to LoadAssets in one call. A test then calls Dancer for
 * an instance and steps it with runner.
 */
#pragma once

// The committed Nigeria dancers, loaded as the catalog loads them: each model under its
// address in content/catalog/bundles.json, then the controllers and templates beside them.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/model_asset.h"
#include "platform/model/gltf_model_decoder.h"

namespace lumora::platform::testing {

struct DancerFiles {
  const char* name;               // file stem in the dancer folder
  const char* controllerAddress;  // its AnimatorController
  const char* templateAddress;    // the model with its Animator
};

inline constexpr std::array<DancerFiles, 2> kDancers{{
    {"dancer", "nigeria/dancer/animator", "templates/nigeria/dancer"},
    {"dancer-reward", "nigeria/dancer-reward/animator", "templates/nigeria/dancer-reward"},
}};

// Starts from the path the compiler recorded for this header and climbs from tests/platform/model
// to the root, so the source tree must be there at run time.
inline std::filesystem::path CatalogFolder() {
  return std::filesystem::path(__FILE__).parent_path() / "../../../content/catalog";
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The bundle address of the catalog file at `path` (relative to content/catalog), or "".
inline std::string BundleAddress(const std::string& path) {
  const auto doc = nlohmann::json::parse(ReadText(CatalogFolder() / "bundles.json"));
  for (const auto& bundle : doc["bundles"]) {
    for (const auto& file : bundle["files"]) {
      // The first entry with this path wins, and one without an address also gives "".
      if (file.value("path", "") == path) return file.value("address", "");
    }
  }
  return "";
}

class DancerContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes(registry);
    engine::ProvideService<engine::ModelDecoder>(world, std::make_shared<GltfModelDecoder>());
    const std::string folder = "experiences/nigeria/dancer/";
    std::vector<engine::ContentFile> files;
    for (const DancerFiles& d : kDancers) {
      const std::string model = folder + d.name + ".glb";
      const std::string address = BundleAddress(model);
      ASSERT_FALSE(address.empty()) << model << " is not in the catalog";
      const std::string text = ReadText(CatalogFolder() / model);
      // Only a view of text, which has to outlive the load call.
      const auto* data = reinterpret_cast<const std::byte*>(text.data());
      std::string error;
      // A fatal failure here leaves SetUp and keeps the test body from running.
      ASSERT_TRUE(engine::LoadModelAsset(world, registry, {data, text.size()}, model, "", address,
                                         {}, error))
          << error;
      modelAddress.push_back(address);
      // For "dancer" this gives dancer-animator.asset.json and dancer.template.json.
      for (const std::string suffix : {"-animator.asset.json", ".template.json"}) {
        const std::string path = folder + d.name + suffix;
        files.push_back({path, ReadText(CatalogFolder() / path)});
      }
    }
    EXPECT_EQ(engine::LoadAssets(files, registry, world.assets()), std::vector<std::string>{});
  }

  // The dancer's template built into the world; returns the animator on its root.
  engine::Animator& Dancer(const DancerFiles& d) {
    const auto* source =
        dynamic_cast<const engine::SceneTemplate*>(world.assets().Find(d.templateAddress));
    // Throws because ASSERT macros work only in functions that return void.
    if (!source) throw std::runtime_error(std::string("no template ") + d.templateAddress);
    engine::SceneObject& root =
        engine::Instantiate(*source, static_cast<engine::SceneObject*>(nullptr));
    auto* animator = root.GetComponent<engine::Animator>();
    if (!animator) throw std::runtime_error(std::string(d.templateAddress) + " has no Animator");
    return *animator;
  }

  // Declared before world, which is bound to it during construction.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::TypeRegistry registry;
  std::vector<std::string> modelAddress;  // by the index in kDancers
};

}  // namespace lumora::platform::testing
