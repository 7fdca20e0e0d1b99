/*
 * Checks the ambient light that surfaces receive, from stored settings down to the colour a sky
 * material yields. The first test runs one RenderSettings through a chain of changes and reads
 * ambient() after each, which separates what takes effect at once from what waits for
 * RefreshEnvironmentLighting(). A second test refreshes after the sky material has been destroyed.
 * The last one calls SkyAmbient directly on several kinds of material and compares gradients with
 * a mean computed here by brute-force sampling.
 */
#include "engine/render/render_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/sky_ambient.h"

namespace lumora::engine {
namespace {

// The colour channels are compared within the tolerance but alpha exactly, so a sky's own alpha
// leaking into the light fails even under a loose tolerance.
void ExpectColor(Color actual, Color expected, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
  EXPECT_EQ(actual.a, expected.a) << what;
}

// One scene's lighting over a sequence of changes: each step changes something and says what
// surfaces are lit with afterwards.
TEST(RenderSettings, SkyLightChangesOnlyOnRefreshWhileFlatLightAndIntensityApplyAtOnce) {
  RenderSettings settings;
  Material day("Unlit"), night("Unlit");
  day.SetColor({0.4f, 0.6f, 0.8f, 0.5f});
  night.SetColor({0.1f, 0.1f, 0.2f, 1});
  // The steps share one settings object and run in order, so each expectation depends on the
  // changes before it. The expected colours are copied while the array is built, before any change
  // runs: the first step's settings.ambientLight is therefore the default flat colour.
  struct Step {
    const char* what;
    std::function<void()> change;
    Color ambient;
  } steps[] = {
      {"flat: the colour as it is, whatever the sky", [&] { settings.skybox = &day; },
       settings.ambientLight},
      {"flat light changes at once",
       [&] {
         settings.ambientLight = {0.3f, 0.2f, 0.1f, 1};
       },
       {0.3f, 0.2f, 0.1f, 1}},
      {"flat ignores the intensity", [&] { settings.ambientIntensity = 2; }, {0.3f, 0.2f, 0.1f, 1}},
      {"sky source before any refresh: the default sky colour",
       [&] {
         // Back to 1, because the previous step left the intensity at 2 and the sky light, unlike
         // the flat light, is scaled by it.
         settings.ambientIntensity = 1;
         settings.ambientMode = AmbientMode::Skybox;
       },
       RenderSettings::kDefaultSkyColor},
      {"refresh takes the sky, opaque",
       [&] { settings.RefreshEnvironmentLighting(); },
       {0.4f, 0.6f, 0.8f, 1}},
      {"another sky without a refresh keeps the old light",
       [&] { settings.skybox = &night; },
       {0.4f, 0.6f, 0.8f, 1}},
      {"nor does recolouring the sky in use",
       [&] {
         night.SetColor({0, 0, 1, 1});
       },
       {0.4f, 0.6f, 0.8f, 1}},
      {"refresh takes the new sky", [&] { settings.RefreshEnvironmentLighting(); }, {0, 0, 1, 1}},
      {"intensity scales the sky light at once",
       [&] { settings.ambientIntensity = 0.5f; },
       {0, 0, 0.5f, 1}},
      {"no skybox: the sky colour, on refresh",
       [&] {
         settings.skybox = nullptr;
         // The intensity is still 0.5 from the step before, so {0.2, 0.4, 0.6} is expected as
         // {0.1, 0.2, 0.3}.
         settings.skyColor = {0.2f, 0.4f, 0.6f, 1};
         settings.RefreshEnvironmentLighting();
       },
       {0.1f, 0.2f, 0.3f, 1}},
      {"back to flat", [&] { settings.ambientMode = AmbientMode::Flat; }, {0.3f, 0.2f, 0.1f, 1}},
  };
  for (const Step& step : steps) {
    step.change();
    ExpectColor(settings.ambient(), step.ambient, step.what);
  }
}

TEST(RenderSettings, ADestroyedSkyboxRefreshesToTheSkyColour) {
  RenderSettings settings;
  // The inner block ends the material's life while settings.skybox still refers to it. The refresh
  // must notice this and fall back to the sky colour as if no skybox were set.
  settings.ambientMode = AmbientMode::Skybox;
  {
    Material sky("Unlit");
    sky.SetColor({1, 0, 0, 1});
    settings.skybox = &sky;
  }
  settings.RefreshEnvironmentLighting();
  ExpectColor(settings.ambient(), settings.skyColor, "the material is gone");
}

// The mean of the gradient shader's colour over all directions, as the renderer draws it:
// directions spread evenly over the sphere have heights spread evenly over [-1, 1].
Color SampledGradientMean(Color top, Color horizon, Color ground, float exponent) {
  constexpr int kSamples = 20000;
  Color mean{0, 0, 0, 1};
  for (int i = 0; i < kSamples; ++i) {
    // Takes the middle of each of the equal slices of [-1, 1], so the heights run from -0.99995 to
    // 0.99995 and neither end is counted at full weight.
    const float y = -1 + (2.0f * static_cast<float>(i) + 1) / kSamples;
    // The weight is 0 at the horizon and nears 1 at the poles. With exponent 3 a height of 0.125
    // gives 0.5, and the weight averages 3/4, so the mean is 1/4 horizon, 3/8 top and 3/8 ground:
    // red comes to about 0.3625 for the colours of the test below.
    const float t = std::pow(std::abs(y), 1.0f / exponent);
    const Color c = Color::LerpUnclamped(horizon, y >= 0 ? top : ground, t);
    mean = {mean.r + c.r / kSamples, mean.g + c.g / kSamples, mean.b + c.b / kSamples, 1};
  }
  return mean;
}

TEST(SkyAmbient, EachKindOfSkyGivesItsLight) {
  const Color top{0.1f, 0.3f, 0.9f, 1}, horizon{1, 0.8f, 0.6f, 1}, ground{0.2f, 0.15f, 0.1f, 1};
  Material gradient("Skybox/Gradient");
  gradient.SetColor("_SkyColor", top);
  gradient.SetColor("_HorizonColor", horizon);
  gradient.SetColor("_GroundColor", ground);
  gradient.SetFloat("_Exponent", 3);
  Material defaults("Skybox/Gradient");
  Material flatGradient("Skybox/Gradient");
  flatGradient.SetColor("_HorizonColor", horizon);
  // As the exponent goes to 0 its inverse grows without bound, and a height below 1 raised to it
  // goes to 0, which leaves the horizon colour alone.
  flatGradient.SetFloat("_Exponent", 0);
  Material panorama("Skybox/Panoramic");
  // With the exposure of 2 this gives {1, 2, 0.5}: green goes above 1 and must not be clamped, and
  // the tint's alpha of 0.3 must not reach the result.
  panorama.SetColor("_Tint", {0.5f, 1, 0.25f, 0.3f});
  panorama.SetFloat("_Exposure", 2);
  Material untinted("Skybox/Panoramic");
  Shader custom;
  Material customSky("Skybox/Gradient");
  customSky.shaderAsset = &custom;  // a shader asset takes over from the name
  customSky.SetColor({0.7f, 0.2f, 0.4f, 1});

  struct Case {
    const char* what;
    const Material* sky;
    Color ambient;
  } cases[] = {
      {"gradient: its mean over all directions", &gradient,
       SampledGradientMean(top, horizon, ground, 3)},
      {"gradient without colours: the shader's defaults", &defaults,
       SampledGradientMean(GradientSky::kSkyColor, GradientSky::kHorizonColor,
                           GradientSky::kGroundColor, GradientSky::kExponent)},
      {"gradient of exponent 0: the horizon everywhere", &flatGradient, horizon},
      {"panorama: tint times exposure, opaque", &panorama, {1, 2, 0.5f, 1}},
      {"panorama without a tint: white", &untinted, Color::White()},
      {"shader asset: its colour", &customSky, {0.7f, 0.2f, 0.4f, 1}},
      {"no sky: the sky colour, opaque", nullptr, {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    // Every case gets the same fallback colour, whose alpha of 0.2 shows that the result is made
    // opaque. The tolerance is wider than the default because the gradient means are sums of 20000
    // rounded float terms.
    ExpectColor(SkyAmbient(c.sky, {0.5f, 0.5f, 0.5f, 0.2f}), c.ambient, c.what, 2e-3f);
  }
}

}  // namespace
}  // namespace lumora::engine
