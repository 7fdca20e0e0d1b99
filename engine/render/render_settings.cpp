/*
 * Stores the sky's light at each RefreshEnvironmentLighting, and ambient() scales that stored
 * colour by ambientIntensity or, in flat mode, returns ambientLight untouched.
 */
#include "engine/render/render_settings.h"

#include "engine/render/sky_ambient.h"

namespace lumora::engine {

void RenderSettings::RefreshEnvironmentLighting() {
  skyLight_ = SkyAmbient(skybox.Get(), skyColor);
}

Color RenderSettings::ambient() const {
  if (ambientMode == AmbientMode::Flat) return ambientLight;
  const float k = ambientIntensity;
  return {skyLight_.r * k, skyLight_.g * k, skyLight_.b * k, 1};
}

}  // namespace lumora::engine
