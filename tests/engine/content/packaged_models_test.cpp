/*
 * Tests that models and authored animation files load as assets through the packaged content. In
 * the model tests a scene refers to a controller, which refers to a clip inside a model file, so
 * loading the scene has to pull in the whole chain, and a broken model has to send its reason back
 * along it. A fake decoder replaces real model parsing and decides by the file's bytes whether
 * decoding works. The last test needs no model or scene: it loads a clip and a controller from
 * JSON and reads their values back.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/scene_template.h"
#include "engine/core/services.h"
#include "engine/render/model_decoder.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace lumora::engine::testing {
namespace {

// Reads "ok" as a model of one jointed node with a clip "Spin", anything else as broken.
class FakeModelDecoder final : public ModelDecoder {
 public:
  ModelDecodeResult Decode(std::span<const std::byte> bytes, const std::string& name,
                           const ModelFileReader&) override {
    ModelDecodeResult result;
    // The bytes carry no terminating zero, so the string is built with an explicit length.
    if (std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != "ok") {
      // `name` is the model's path in the content folder, which is why the tests expect
      // "models/spinner.glb: broken on purpose". Failure is reported through the result, not by
      // throwing.
      result.error = name + ": broken on purpose";
      return result;
    }
    ModelData model;
    model.nodes.push_back({"Top", {}, {}, {}, {1, 1, 1}, -1, -1});
    // An index into `nodes`: 0 is the node "Top" added just above.
    model.roots = {0};
    ClipData clip;
    clip.name = "Spin";
    // Two keys, at times 0 and 2, share the six values three by three: scale 1, 1, 1 at the start
    // and 2, 2, 2 at the end. The last key gives the clip the length 2 that the first test
    // expects. The track finds its node by the name "Top".
    clip.tracks.push_back(
        {"Top", TrackProperty::Scale, TrackInterpolation::Linear, {0, 2}, {1, 1, 1, 2, 2, 2}});
    model.clips.push_back(clip);
    result.model = std::move(model);
    return result;
  }
};

class PackagedModelsTest : public ContentTest {
 protected:
  PackagedModelsTest() {
    // Done in the constructor, so the decoder is in place before Stage mounts the folder.
    ProvideService<ModelDecoder>(world, std::make_shared<FakeModelDecoder>());
  }
  // Writes the chain from scene to controller to clip, with only the model's bytes left to the
  // test. A clip inside a model is addressed by the model's path, then `clips/` and the clip's
  // name.
  void Stage(const std::string& modelBytes) {
    Write("models/spinner.glb", modelBytes);
    Write("spinner.asset.json", R"({"type": "AnimatorController", "address": "spinner",
        "fields": {"layers": [{"name": "Base", "states": [
          {"name": "Spin", "clip": {"asset": "models/spinner.glb/clips/Spin"}}]}]}})");
    Write("scenes/Stage.scene.json", R"({"objects": [{"id": 1, "name": "Stage",
        "components": [{"type": "Animator", "fields": {"controller": {"asset": "spinner"}}}]}]})");
    Mount();
  }
};

TEST_F(PackagedModelsTest, AScenesAssetsMayReferToAModelAndItsParts) {
  Stage("ok");
  auto op = Load("scenes/Stage");
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(op->error(), "");
  // No one asked for this clip by name; it is here because the scene's controller refers to it.
  auto* clip = dynamic_cast<AnimationClip*>(world.assets().Find("models/spinner.glb/clips/Spin"));
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 2);
  auto* model = dynamic_cast<SceneTemplate*>(world.assets().Find("models/spinner.glb"));
  ASSERT_TRUE(model);
  SceneObject& copy = Instantiate(*model, static_cast<SceneObject*>(nullptr));
  // The copy's root is named after the file without its extension, and the model's own node "Top"
  // hangs below it as a child.
  EXPECT_EQ(copy.name(), "spinner");
  ASSERT_EQ(copy.childCount(), 1u);
  EXPECT_EQ(copy.GetChild(0)->name(), "Top");

  std::string error;
  // The model is already in the database, and asking for it again must succeed, not complain about
  // an address in use.
  EXPECT_TRUE(content->LoadAsset(world.assets(), "models/spinner.glb", error)) << error;
}

TEST_F(PackagedModelsTest, ABrokenModelFailsWhatRefersToItWithItsReason) {
  Stage("nope");
  auto op = Load("scenes/Stage");
  ASSERT_TRUE(op->isDone());
  // The model's reason arrives unchanged, without the scene's or the controller's path put in
  // front.
  EXPECT_EQ(op->error(), "models/spinner.glb: broken on purpose");
  // The controller itself is sound, yet it must not stay in the database with a clip that could
  // not be loaded.
  EXPECT_FALSE(world.assets().Find("spinner"));
  std::string error;
  // Asking for a part of the model gives the same reason, which names the model file and not the
  // part.
  EXPECT_FALSE(content->LoadAsset(world.assets(), "models/spinner.glb/clips/Spin", error));
  EXPECT_EQ(error, "models/spinner.glb: broken on purpose");
}

}  // namespace
}  // namespace lumora::engine::testing

namespace lumora::engine::testing {
namespace {

// The clip and controller files as the content format documents them.
TEST_F(ContentTest, AuthoredClipsAndControllersLoadFromTheirFiles) {
  // The address "clips/badge-pop" differs from the file's own path on purpose of the lookup:
  // references and Find use the address. Each pair in a curve is a time and a value.
  Write("clips/pop.asset.json", R"({ "type": "AnimationClip", "address": "clips/badge-pop",
    "fields": { "length": 0.5,
      "curves": [
        { "path": "Badge", "property": "scale.x", "curve": [[0, 0], [0.3, 1.2], [0.5, 1]] },
        { "path": "Badge/Label", "property": "alpha", "curve": [[0, 0], [0.5, 1]] } ],
      "events": [ { "time": 0.3, "function": "PlayPopSound", "parameter": "" } ] } })");
  Write("animator.asset.json", R"({ "type": "AnimatorController", "address": "badge/animator",
    "fields": {
      "parameters": [ { "name": "Home", "type": "Trigger" },
                      { "name": "Speed", "type": "Float", "defaultFloat": 1 } ],
      "layers": [ { "name": "Base", "defaultState": "Idle",
        "states": [
          { "name": "Idle", "clip": {"asset": "clips/badge-pop"},
            "transitions": [ { "destination": "Spin", "hasExitTime": true, "exitTime": 0.9,
                               "duration": 0.25,
                               "conditions": [ { "parameter": "Speed", "mode": "Greater",
                                                 "threshold": 2 } ] } ] },
          { "name": "Spin", "clip": {"asset": "clips/badge-pop"}, "speed": 2, "loop": false } ],
        "anyStateTransitions": [ { "destination": "Idle", "duration": 0.1,
                                   "conditions": [ { "parameter": "Home", "mode": "If" } ] } ] } ] } })");
  Mount();
  // Starts before the load, so errors logged while the controller is being built are counted.
  LogCapture log(world.log());
  std::string error;
  // Only the controller is requested. The clip has to come in through the references in its
  // states.
  ASSERT_TRUE(content->LoadAsset(world.assets(), "badge/animator", error)) << error;
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "a sound graph logs nothing";
  auto* clip = dynamic_cast<AnimationClip*>(world.assets().Find("clips/badge-pop"));
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  ASSERT_EQ(clip->curves.size(), 2u);
  // 0.3 is the time of a key, so the result is that key's value, 1.2, whatever the interpolation
  // between keys.
  EXPECT_FLOAT_EQ(clip->curves[0].curve.Evaluate(0.3f), 1.2f);
  ASSERT_EQ(clip->events.size(), 1u);
  EXPECT_EQ(clip->events[0].function, "PlayPopSound");
  auto* controller = dynamic_cast<AnimatorController*>(world.assets().Find("badge/animator"));
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->layers.size(), 1u);
  const AnimatorLayer& layer = controller->layers[0];
  // State 1 is "Spin", the one that sets both speed and loop in the file.
  EXPECT_EQ(layer.states[1].speed, 2);
  EXPECT_FALSE(layer.states[1].loop);
  // Modes and parameter types are written by name in the file and must arrive as the matching
  // enumerators.
  EXPECT_EQ(layer.states[0].transitions[0].conditions[0].mode, AnimatorConditionMode::Greater);
  EXPECT_EQ(layer.anyStateTransitions[0].destination, "Idle");
  EXPECT_EQ(controller->parameters[1].type, AnimatorParameterType::Float);
}

}  // namespace
}  // namespace lumora::engine::testing
