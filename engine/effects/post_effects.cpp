/*
 * Lists for content the settings of each post effect and the setters it can call. Each entry pairs
 * a name with a member pointer, so renaming a member in C++ leaves the described name unchanged as
 * long as its string stays. No picture is processed here; these functions only describe the values
 * the effects hold.
 */
#include "engine/effects/post_effects.h"

#include "engine/content/type_builder.h"

namespace lumora::engine {

// The base has no settings, so it describes nothing.
void PostEffect::Describe(TypeBuilder<PostEffect>&) {}

void ColorGrading::Describe(TypeBuilder<ColorGrading>& t) {
  t.field("lift", &ColorGrading::lift)
      .field("gamma", &ColorGrading::gamma)
      .field("gain", &ColorGrading::gain)
      .field("brightness", &ColorGrading::brightness)
      .field("contrast", &ColorGrading::contrast)
      .field("saturation", &ColorGrading::saturation)
      .field("lut", &ColorGrading::lut)
      .field("lutContribution", &ColorGrading::lutContribution)
      .method("SetBrightness", &ColorGrading::SetBrightness)
      .method("SetContrast", &ColorGrading::SetContrast)
      .method("SetSaturation", &ColorGrading::SetSaturation);
}

void Vignette::Describe(TypeBuilder<Vignette>& t) {
  t.field("intensity", &Vignette::intensity)
      .field("radius", &Vignette::radius)
      .field("smoothness", &Vignette::smoothness)
      .field("color", &Vignette::color)
      .field("center", &Vignette::center)
      .method("SetIntensity", &Vignette::SetIntensity)
      .method("SetRadius", &Vignette::SetRadius)
      .method("SetColor", &Vignette::SetColor);
}

// Only intensity has a setter to call; the other settings are described as fields alone.
void Bloom::Describe(TypeBuilder<Bloom>& t) {
  t.field("threshold", &Bloom::threshold)
      .field("softKnee", &Bloom::softKnee)
      .field("intensity", &Bloom::intensity)
      .field("iterations", &Bloom::iterations)
      .field("tint", &Bloom::tint)
      .method("SetIntensity", &Bloom::SetIntensity);
}

void CustomPostPass::Describe(TypeBuilder<CustomPostPass>& t) {
  t.field("material", &CustomPostPass::material);
}

}  // namespace lumora::engine
