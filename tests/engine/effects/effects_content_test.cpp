/*
 * Two in-memory JSON files, a material and a rig template, are loaded, instantiated and read back
 * through the live components. Control runs in a fixed order: engine types are registered, then
 * the assets are loaded against that registry, then the template is looked up by its address and
 * instantiated. The rig also refers to the material by address and to a camera by object id and
 * component type, so references are checked along with plain fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/scene_object.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_system.h"
#include "engine/effects/post_effects.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace lumora::engine {
namespace {

// Every effect component as a template authors it.
const std::vector<ContentFile> kEffectsContent = {
    {"fx/sparkle.asset.json", R"({"type": "Material", "address": "fx/sparkle",
      "fields": {"shader": "Particles/Additive", "colors": [{"name": "_Color", "value": "#FFE08A"}]}})"},
    {"fx/rig.template.json", R"({"address": "fx/rig", "objects": [
      {"id": 1, "name": "Rig", "components": [
        {"type": "Camera"},
        {"type": "ColorGrading", "fields": {"lift": [0.1, 0, 0], "saturation": 0.6}},
        {"type": "Vignette", "fields": {"intensity": 0.4, "radius": 0.9, "color": "#102030"}},
        {"type": "Bloom", "fields": {"threshold": 0.7, "iterations": 3}},
        {"type": "CustomPostPass", "fields": {"material": null}}]},
      {"id": 2, "name": "Sparks", "parent": 1, "components": [
        {"type": "ParticleSystem", "fields": {
          "duration": 2, "looping": false, "rateOverTime": 0, "shape": "Sphere",
          "bursts": [{"time": 0, "count": 12}], "startLifetime": {"min": 1, "max": 2},
          "simulationSpace": "World", "sizeOverLifetime": [[0, 1], [1, 0]],
          "colorOverLifetime": {"alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]},
          "material": {"asset": "fx/sparkle"}}}]},
      {"id": 3, "name": "Laser", "parent": 1, "components": [
        {"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [0, 2, 0]], "widthMultiplier": 0.45,
          "colorGradient": {"colorKeys": [{"color": "#FF0000", "time": 0}]}}},
        {"type": "TrailRenderer", "fields": {"time": 0.5, "widthCurve": [[0, 1], [1, 0]]}}]},
      {"id": 4, "name": "Hud", "parent": 1, "components": [
        {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera",
          "worldCamera": {"component": [1, "Camera"]}, "planeDistance": 2}}]}]})"},
};

TEST(EffectsContent, EveryEffectComponentIsAuthorable) {
  FrameRunner runner;
  World& world = runner.world();
  TypeRegistry registry;
  RegisterEngineTypes(registry);
  const std::vector<std::string> errors = LoadAssets(kEffectsContent, registry, world.assets());
  // The message reads the first error only when the assertion fails, so an empty list is never
  // indexed.
  ASSERT_TRUE(errors.empty()) << errors.front();
  // The cast yields null for a null pointer as well as for an asset of another type, and the
  // assertion below stops the test before the dereference.
  auto* rigTemplate = dynamic_cast<SceneTemplate*>(world.assets().Find("fx/rig"));
  ASSERT_NE(rigTemplate, nullptr);
  SceneObject& rig = Instantiate(*rigTemplate, nullptr);

  EXPECT_FLOAT_EQ(rig.GetComponent<ColorGrading>()->saturation, 0.6f);
  EXPECT_FLOAT_EQ(rig.GetComponent<Vignette>()->radius, 0.9f);
  EXPECT_EQ(rig.GetComponent<Bloom>()->iterations, 3);
  // The particle system sits on the child object Sparks, so a lookup on the root alone would not
  // find it.
  auto* sparks = rig.GetComponentInChildren<ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->bursts.size(), 1u);
  EXPECT_EQ(sparks->simulationSpace, SimulationSpace::World);
  ASSERT_TRUE(sparks->material);
  EXPECT_EQ(sparks->material->shader, "Particles/Additive");
  runner.RunFrame();  // played on wake: the burst is out
  // The authored rate is 0, so all 12 come from the burst at time 0.
  EXPECT_EQ(sparks->particleCount(), 12);
  auto* laser = rig.GetComponentInChildren<LineRenderer>();
  ASSERT_NE(laser, nullptr);
  // The only colour key is red at time 0; the gradient holds it to the far end of the line.
  EXPECT_EQ(laser->WorldPoints().back().color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(laser->WorldPoints().back().width, 0.45f);
  EXPECT_FLOAT_EQ(rig.GetComponentInChildren<TrailRenderer>()->time, 0.5f);
  auto* hud = rig.GetComponentInChildren<Canvas>();
  ASSERT_NE(hud, nullptr);
  // Comparing pointers shows that the authored [1, "Camera"] became the camera of this very
  // instance.
  EXPECT_EQ(hud->worldCamera.Get(), rig.GetComponent<Camera>());
  EXPECT_FLOAT_EQ(hud->planeDistance, 2.0f);
}

}  // namespace
}  // namespace lumora::engine
