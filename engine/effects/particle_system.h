#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/gradient.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// A value drawn uniformly between min and max for each particle (equal: a constant).
struct FloatRange {
  float min = 0;
  float max = 0;
  static void Describe(TypeBuilder<FloatRange>& t);
};

// `count` particles at `time` seconds into the system's cycle, repeated `cycles` times
// (0: every `interval` to the end of the cycle) every `interval` seconds.
struct ParticleBurst {
  float time = 0;
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;
  static void Describe(TypeBuilder<ParticleBurst>& t);
};

enum class ParticleShape {
  Point,   // at the origin, in every direction
  Sphere,  // inside the radius, outwards from the centre
  Cone,    // from a disc of the radius, within `angle` degrees of +z
  Box,     // inside boxSize, along +z
};

enum class SimulationSpace {
  Local,  // particles move with the emitter
  World,  // particles stay where they were emitted
};

// Emits, moves and ages particles, drawn as camera-facing billboards (the material's
// "_MainTex" and "_Color"; a material with a shader asset draws through it). The cycle runs
// `duration` seconds and repeats when `looping`; emission counts over time are kept exact
// across frames of any length, and a particle emitted inside a frame is already as old as the
// rest of that frame. Particles live in a fixed pool of `maxParticles`; emissions beyond it
// are dropped. Updated in LateUpdate on scaled time times `simulationSpeed`.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;  // degrees about the view axis
    Color color = Color::White();
  };

  // Main
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  FloatRange startLifetime{5, 5};
  FloatRange startSpeed{5, 5};
  FloatRange startSize{1, 1};
  FloatRange startRotation{0, 0};
  Color startColor = Color::White();
  float gravityModifier = 0;  // times 9.81 m/s² down, in world space
  SimulationSpace simulationSpace = SimulationSpace::Local;
  float simulationSpeed = 1.0f;
  int maxParticles = 1000;
  // 0: each system its own stream (from its instance id), so copies of one template do not
  // move in step; any other value plays the same way every time.
  int randomSeed = 0;
  // Emission
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  // Shape
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.0f;
  float angle = 25.0f;
  Vector3 boxSize{1, 1, 1};
  // Over lifetime (normalised age 0..1): size multiplier (empty: 1), colour multiplier.
  AnimationCurve sizeOverLifetime;
  Gradient colorOverLifetime;
  // Rendering
  Ref<Material> material;
  int sortingOrder = 0;

  void Play();
  // Stops emitting; particles already out live their lives.
  void Stop();
  // Stops emitting and removes every particle.
  void StopAndClear();
  void Clear();
  void Pause();
  // Emits `count` particles at once, whether playing or not.
  void Emit(int count);
  // Advances the system by `seconds` (as a frame would, before simulationSpeed).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  // Neither emitting nor holding particles.
  bool isStopped() const { return !emitting_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // A particle's drawn size and colour at its age.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  // Where a particle is in world space.
  Vector3 WorldPosition(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Describe(TypeBuilder<ParticleSystem>& t);

 private:
  // Emissions and bursts inside [time_, time_ + step) of the cycle, each aged by the part of
  // the frame after it (`frameLeft` at the start of the step).
  void EmitOver(float step, float frameLeft);
  void Spawn(float age);
  // Gravity in the simulation space.
  Vector3 Gravity() const;
  static void Age(Particle& p, float seconds, Vector3 gravity);
  void Restart();

  std::vector<Particle> particles_;
  EffectRandom random_;
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  std::vector<int> burstsFired_;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
};

}  // namespace lumora::engine
