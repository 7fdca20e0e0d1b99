#include "src/carousel/fluid_globe_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace lumora {

void FluidGlobeController::Start() {
  // The material drawn, without making a copy: the root material is usually the same asset,
  // and both properties must reach what is on screen.
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
    globeMaterial = renderer->renderMaterial();
  }
  if (globeParent && !globeRB) globeRB = globeParent->GetComponent<engine::Rigidbody>();
}

void FluidGlobeController::Update() {
  if (globeMaterial) globeMaterial->SetFloat("_Mouse", spinStrength);
  timeOffset += world().time().deltaTime * inc;
  if (rootMaterial) rootMaterial->SetFloat("_TimeOffset", timeOffset);
  if (!webRender && globeRB) {
    spinStrength +=
        (globeRB->angularVelocity().y * rotScalar - spinStrength) / kSpinSmoothingFrames;
  }
}

void FluidGlobeController::Describe(engine::TypeBuilder<FluidGlobeController>& t) {
  t.field("rootMaterial", &FluidGlobeController::rootMaterial)
      .field("timeOffset", &FluidGlobeController::timeOffset)
      .field("inc", &FluidGlobeController::inc)
      .field("rotScalar", &FluidGlobeController::rotScalar)
      .field("globeParent", &FluidGlobeController::globeParent)
      .field("webRender", &FluidGlobeController::webRender);
}

}  // namespace lumora
