/*
 * Runs complete engine frames on a headless renderer to check skinned meshes from the model file
 * to the pixels. The fixture connects renderer, screen size, type registry and model decoder to
 * the world; Stage then adds camera, light and ground, and Character loads a model and freezes it
 * in a pose. One test follows the working path to a golden image, the other checks that a skin
 * with too many bones is refused with a single log message.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../model/gltf_fixture.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/model_asset.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/screen.h"
#include "golden.h"
#include "platform/model/gltf_model_decoder.h"
#include "platform/render/gl_renderer.h"
#include "software_gl.h"

namespace lumora::platform {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

class SkinnedRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::RasteriseOnTheCallingThread();
    std::string error;
    renderer_ = GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer_) << error;
    engine::AttachRenderer(world, renderer_);
    // Sets the size of the picture that ReadScreen returns, so it has to agree with the stored
    // reference.
    world.Global<engine::Screen>() = {240, 300};
    engine::RegisterEngineTypes(registry);
    engine::ProvideService<engine::ModelDecoder>(world, std::make_shared<GltfModelDecoder>());
  }

  // Loads the character, gives it a controller whose one state plays `clip`, and returns the root
  // of the new instance, frozen at normalizedTime. The decoder and the engine types from SetUp
  // must be in place first. A load failure throws because gtest's ASSERT macros work in void
  // functions only; gtest reports the exception as a failed test.
  SceneObject& Character(const std::string& clip, float normalizedTime) {
    std::string error;
    engine::SceneTemplate* model =
        engine::LoadModelAsset(world, registry, testing::ReadModelFile("character.glb"),
                               "character.glb", "", "models/character", {}, error);
    if (!model) throw std::runtime_error(error);
    auto& controller = world.assets().Create<engine::AnimatorController>("figure");
    engine::AnimatorLayer layer;
    layer.name = "Base";
    // The state bears the clip's own name, so the same string serves for Play below. Clips are
    // looked up under the asset prefix passed to LoadModelAsset: "Wave" becomes
    // "models/character/clips/Wave".
    layer.states.push_back({clip,
                            dynamic_cast<engine::AnimationClip*>(
                                world.assets().Find("models/character/clips/" + clip)),
                            1,
                            true,
                            {}});
    controller.layers.push_back(layer);
    SceneObject& root = engine::Instantiate(*model, static_cast<SceneObject*>(nullptr));
    auto* animator = root.GetComponent<engine::Animator>();
    // Assigned before Play, which names a state of this controller.
    animator->controller = &controller;
    animator->Play(clip, 0, normalizedTime);
    // With speed 0 the frame's time step does not move the clip on, so the pose stays at the given
    // fraction (0.3 is 30% of the clip) however long a frame takes.
    animator->speed = 0;  // hold the pose
    return root;
  }

  // Builds the fixed surroundings of the figure. The golden image depends on these numbers, so
  // changing any that shows in the picture means writing the reference again.
  void Stage() {
    SceneObject& cameraObject = world.CreateObject("Camera");
    const Vector3 eye{-0.9f, 1.35f, 3.1f}, target{0, 0.95f, 0};
    cameraObject.transform().SetPosition(eye);
    // The rotation is derived from the eye and the target, so moving either keeps the camera aimed
    // at the figure.
    cameraObject.transform().SetRotation(Quaternion::LookRotation(target - eye));
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = {0.62f, 0.78f, 0.86f, 1};
    camera.fieldOfView = 40;
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(35, 155, 0));
    sun.AddComponent<engine::Light>().intensity = 0.85f;
    world.Global<engine::RenderSettings>().ambientLight = {0.45f, 0.45f, 0.5f, 1};
    SceneObject& ground = world.CreateObject("Ground");
    ground.transform().SetLocalScale({0.4f, 1, 0.4f});
    ground.AddComponent<engine::MeshFilter>().mesh =
        &engine::PrimitiveMesh(world, engine::PrimitiveType::Plane);
    auto& material = world.assets().Create<engine::Material>("ground");
    material.SetColor({0.55f, 0.72f, 0.48f, 1});
    ground.AddComponent<engine::MeshRenderer>().sharedMaterial = &material;
  }

  // Must stay declared before `world`: members are initialised in declaration order, and the
  // reference below is taken from this object.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::TypeRegistry registry;
  std::shared_ptr<GlRenderer> renderer_;
};

TEST_F(SkinnedRenderTest, TheLitCharacterMidWaveMatchesGolden) {
  Stage();
  SceneObject& figure = Character("Wave", 0.3f);
  runner.RunFrame();
  // The right hand is up beside the head: the animator moved the bones...
  SceneObject* hand = nullptr;
  // The visitor returns false once the hand is found, which ends the walk. It receives const
  // objects; casting that away is legal because the figure itself is not const.
  figure.VisitPreOrder(true, [&](const SceneObject& o) {
    if (o.name() == "Hand.R") hand = const_cast<SceneObject*>(&o);
    return hand == nullptr;
  });
  ASSERT_TRUE(hand);
  // Checked after the frame, since the pose is applied while it runs. If this fails, the animation
  // is at fault; if just the golden comparison fails, look at skinning or rendering.
  EXPECT_GT(hand->transform().position().y, 1.6f);
  // ...and the skin followed them on the GPU.
  engine::Bitmap image;
  ASSERT_TRUE(world.Global<engine::RenderSystem>().ReadScreen(image));
  EXPECT_TRUE(testing::MatchesGolden(image, "skinned_character_wave"));
}

TEST_F(SkinnedRenderTest, ASkinWithTooManyBonesIsNotDrawnAndSaysWhy) {
  Stage();
  engine::MeshData data = engine::MakePrimitive(engine::PrimitiveType::Cube);
  // One empty weight entry per vertex gives the cube skinning data to go with its bind poses. The
  // influences themselves do not matter, since the mesh must not be drawn.
  data.boneWeights.assign(data.vertexCount(), {});
  data.bindposes.assign(65, engine::Matrix4x4::Identity());
  auto& mesh = world.assets().Create<engine::Mesh>("many");
  mesh.SetData(std::move(data));
  SceneObject& object = world.CreateObject("Crowd");
  auto& skinned = object.AddComponent<engine::SkinnedMeshRenderer>();
  skinned.sharedMesh = &mesh;
  // As many bones as bind poses, so the count of 65, one over the limit of 64, is what the
  // renderer has to object to. All of them may point at the same object, because the number is
  // what is tested.
  skinned.bones.assign(65, engine::Ref<SceneObject>(&object));
  // Starts capturing before the frames run, so that the message from the first one is counted.
  engine::LogCapture log(world.log());
  runner.RunFrames(2);  // said once, not every frame
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "SkinnedMeshRenderer on 'Crowd' is not drawn: it has 65 bones, more "
                           "than the 64 a skinned mesh may have"));
}

}  // namespace
}  // namespace lumora::platform
