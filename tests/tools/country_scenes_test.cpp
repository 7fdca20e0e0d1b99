// The country scenes as authored: each one, loaded with the real registry over the whole
// content folder, has a controller whose states, content record, templates and buttons are
// all there, and its lesson names copy and a video that the remote content holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/scene_plan.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/mesh.h"
#include "engine/render/model_asset.h"
#include "engine/render/sprite_renderer.h"
#include "platform/model/gltf_model_decoder.h"
#include "src/app/app_types.h"
#include "src/experience/experience_effect_base.h"
#include "src/experience/placement_experience_controller.h"
#include "tools/lumora-content/build.h"
#include "tools/lumora-content/validate.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

fs::path Content() { return fs::path(__FILE__).parent_path() / "../../content"; }

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every model, asset and template of the content folder, with the bundles' sprites and sounds,
// as the content tool checks them.
class CountryScenesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterEngineTypes(registry());
    RegisterAppTypes(registry());
  }
  static engine::TypeRegistry& registry() {
    static engine::TypeRegistry instance;
    return instance;
  }

  CountryScenesTest() {
    engine::AddBuiltinMeshes(world);
    engine::ProvideService<engine::ModelDecoder>(world,
                                                 std::make_shared<platform::GltfModelDecoder>());
    std::vector<engine::ContentFile> files;
    std::vector<std::string> models;
    for (const auto& entry : fs::recursive_directory_iterator(Content())) {
      const std::string name = entry.path().generic_string();
      if (engine::IsModelName(name)) models.push_back(fs::relative(entry.path(), Content()));
      if (!EndsWith(name, ".asset.json") && !EndsWith(name, ".template.json")) continue;
      engine::ContentFile file{fs::relative(entry.path(), Content()).generic_string(), {}};
      if (engine::ReadTextFile(entry.path(), file.text)) files.push_back(std::move(file));
    }
    std::sort(models.begin(), models.end());
    for (const std::string& model : models) {
      std::string error;
      EXPECT_TRUE(content_tool::LoadModelFile(world, registry(), Content(), model, error)) << error;
    }
    content_tool::AddManifestMedia(Content(), registry(), world);
    const auto problems = engine::LoadAssets(files, registry(), world.assets());
    EXPECT_TRUE(problems.empty()) << problems.front();
    std::ifstream in(Content() / "remote/copy.json");
    copy = nlohmann::json::parse(in).at("data");
  }

  // The scene's objects, instantiated in the world; the scene's root.
  engine::SceneObject* Load(const fs::path& file) {
    std::string text;
    if (!engine::ReadTextFile(Content() / file, text)) return nullptr;
    engine::ResolveContext cx(registry(), &world.assets(), nullptr);
    auto plan = engine::ScenePlan::Resolve(nlohmann::json::parse(text), cx);
    if (!plan) {
      ADD_FAILURE() << file << ": " << cx.error();
      return nullptr;
    }
    auto& scene = world.assets().Create<engine::SceneTemplate>(file.string());
    scene.SetPlan(std::move(plan));
    return &engine::Instantiate(scene, nullptr);
  }

  bool HasCopy(const std::string& key) const {
    if (!copy.contains(key)) return false;
    for (const char* language : {"en", "ja", "fr", "es", "ko", "zh", "hi"}) {
      if (!copy.at(key).contains(language) || copy.at(key).at(language).get<std::string>().empty())
        return false;
    }
    return true;
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  nlohmann::json copy;
};

struct Country {
  const char* scene;
  const char* data;
  const char* flag;
};

TEST_F(CountryScenesTest, EveryCountrysControllerFindsWhatItRefersTo) {
  for (const Country c :
       {Country{"usa/USA", "USAData", "Images/Flags/USA"},
        Country{"germany/Germany", "GermanyData", "Images/Flags/Germany"},
        Country{"greece/Greece", "GreeceData", "Images/Flags/Greece"},
        Country{"japan/Japan", "JapanData", "Images/Flags/Japan"},
        Country{"southkorea/SouthKorea", "SouthKoreaData", "Images/Flags/SouthKorea"},
        Country{"sweden/Sweden", "SwedenData", "Images/Flags/Sweden"},
        Country{"brazil/Brazil", "BrazilData", "Images/Flags/Brazil"}}) {
    SCOPED_TRACE(c.scene);
    engine::SceneObject* root =
        Load(fs::path("catalog/experiences") / (std::string(c.scene) + ".scene.json"));
    ASSERT_NE(root, nullptr);
    auto* controller = root->GetComponent<PlacementExperienceController>();
    ASSERT_NE(controller, nullptr);

    // Three distinct states of its machine, which starts in none of them: the controller's
    // change to the entry state must announce itself.
    ASSERT_TRUE(controller->stateMachine && controller->introState && controller->lessonState &&
                controller->lensState);
    const auto& states = controller->stateMachine->states;
    for (const State* s : {controller->introState.Get(), controller->lessonState.Get(),
                           controller->lensState.Get()}) {
      EXPECT_NE(std::find_if(states.begin(), states.end(),
                             [s](const engine::Ref<State>& r) { return r.Get() == s; }),
                states.end());
      EXPECT_NE(controller->stateMachine->defaultState.Get(), s);
    }
    EXPECT_NE(controller->introState.Get(), controller->lessonState.Get());
    EXPECT_NE(controller->lessonState.Get(), controller->lensState.Get());

    // Its own content record, with a floor to find in the lesson and a face in the lens.
    ASSERT_TRUE(controller->experienceItemData);
    EXPECT_EQ(controller->experienceItemData->address, c.data);
    EXPECT_EQ(controller->experienceItemData->lessonType, ExperienceType::PlaneTracker);
    EXPECT_EQ(controller->experienceItemData->lessonPlaneDetectionMode,
              PlaneDetectionMode::Horizontal);
    EXPECT_EQ(controller->experienceItemData->lensType, ExperienceType::FaceTracker);

    // The lesson's captions in every language and its video in the remote content.
    for (const std::string& tag :
         {controller->slide1Tag, controller->slide2Tag, controller->slide3Tag}) {
      EXPECT_TRUE(HasCopy(tag)) << tag;
    }
    EXPECT_TRUE(fs::is_regular_file(Content() / "remote/videos" / controller->videoClipName))
        << controller->videoClipName;

    // The challenge: its templates, buttons and helper, and a pin that flies this flag.
    EXPECT_TRUE(controller->lessonTemplate && controller->previewTemplate);
    EXPECT_TRUE(controller->placement && controller->placeButton && controller->rewardButton &&
                controller->cameraRecordButton);
    ASSERT_TRUE(controller->templateToPlace);
    engine::SceneObject& pin = engine::Instantiate(*controller->templateToPlace, nullptr);
    auto* cloth = pin.GetComponentInChildren<engine::SpriteRenderer>();
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->sprite.Get(), world.assets().Find(c.flag));
  }
}

}  // namespace
}  // namespace lumora
