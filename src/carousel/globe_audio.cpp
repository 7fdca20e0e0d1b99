/*
 * Each physics step measures how far the object has turned since the step before and eases the
 * loop's pitch towards a value that grows with that angle. Start asks the audio manager for the
 * loop and receives its source through a callback; until the source arrives FixedUpdate returns
 * early and rotationLast stays as Start set it. OnDestroy stops the loop.
 */
#include "src/carousel/globe_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace lumora {

namespace {

// Euler angles come in [0, 360): a turn across 0 must read as the few degrees it is.
float AngleStep(float to, float from) { return std::remainder(to - from, 360.0f); }

}  // namespace

void GlobeAudio::Start() {
  rotationLast = transform().rotation();
  if (!audioManagerData) return;
  if (AudioManager* manager = audioManagerData->AudioManager()) {
    manager->PlayLoopingSFX(globeLoopAudio,
                            [self = engine::Ref<GlobeAudio>(this)](engine::AudioSource& source) {
                              if (self) self->SetAudioSource(source);
                            });
  }
}

void GlobeAudio::FixedUpdate() {
  if (!audioSource) return;
  const engine::Quaternion rotation = transform().rotation();
  const engine::Vector3 now = rotation.EulerAngles();
  const engine::Vector3 last = rotationLast.EulerAngles();
  // Going from 359 to 2 degrees gives remainder(-357, 360) = 3, not a jump of 357.
  rotationDelta = {AngleStep(now.x, last.x), AngleStep(now.y, last.y), AngleStep(now.z, last.z)};
  rotationLast = rotation;
  // With the default values a step of 4.8 degrees gives 4.8 / 0.2 / 20 = 1.2, inside the range; an
  // object at rest gives 0, which the clamp lifts to pitchMin.
  const float target =
      std::clamp(rotationDelta.Magnitude() / baseVelocity / veloctyRatio, pitchMin, pitchMax);
  // The cap at 1 makes a long frame land on the target instead of overshooting it.
  const float t = std::clamp(world().time().smoothDeltaTime * lerpSeed, 0.0f, 1.0f);
  audioSource->pitch += (target - audioSource->pitch) * t;
}

void GlobeAudio::OnDestroy() {
  // Only a manager that still lives: going away must not make a new one.
  if (audioManagerData && audioManagerData->audioManager) {
    audioManagerData->audioManager->StopLoopingSFX(globeLoopAudio);
  }
}

void GlobeAudio::Describe(engine::TypeBuilder<GlobeAudio>& t) {
  t.field("audioManagerData", &GlobeAudio::audioManagerData)
      .field("globeLoopAudio", &GlobeAudio::globeLoopAudio)
      .field("baseVelocity", &GlobeAudio::baseVelocity)
      .field("veloctyRatio", &GlobeAudio::veloctyRatio)
      .field("pitchMin", &GlobeAudio::pitchMin)
      .field("pitchMax", &GlobeAudio::pitchMax)
      .field("lerpSeed", &GlobeAudio::lerpSeed);
}

}  // namespace lumora
