/*
 * Runs an emitter's clock and its particles. Each LateUpdate passes the frame time to Simulate,
 * which first moves and expires the particles already out, then walks the cycle in steps while
 * EmitOver spawns what fell due. Spawn ages a newcomer by the rest of the frame, so the ageing
 * pass must come first or newcomers would move twice. emitting_ drives the cycle, while playing_
 * outlasts it until no particle is left.
 */
#include "engine/effects/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/effects/effects_scene.h"
#include "engine/math/mathf.h"

namespace lumora::engine {
namespace {

constexpr float kGravity = 9.81f;
// A cycle shorter than this would make a long frame loop without end.
constexpr float kShortestCycle = 0.01f;

}  // namespace

// Resuming from a pause keeps the cycle position and does nothing else. A call while emitting
// leaves the cycle alone; after a Stop it restarts the cycle but keeps the surviving particles.
void ParticleSystem::Play() {
  if (paused_) {
    paused_ = false;
    return;
  }
  if (!emitting_) Restart();
  playing_ = true;
  emitting_ = true;
}

// Lifting the pause lets the particles still out age and die; Simulate clears playing_ after the
// last one.
void ParticleSystem::Stop() {
  emitting_ = false;
  paused_ = false;
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::StopAndClear() {
  Stop();
  Clear();
  playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn(0);
}

void ParticleSystem::Restart() {
  time_ = 0;
  emitDebt_ = 0;
  burstsFired_.assign(bursts.size(), 0);
}

// Local particles store positions in the emitter's frame, so world down is turned into that frame
// and a tilted emitter still drops them straight down.
Vector3 ParticleSystem::Gravity() const {
  const Vector3 gravity{0, -kGravity * gravityModifier, 0};
  if (simulationSpace == SimulationSpace::Local && gravityModifier != 0) {
    return transform().InverseTransformDirection(gravity);
  }
  return gravity;
}

// Constant acceleration solved in closed form, so frame length does not bend the path: from rest,
// 9.81 down for 1 s gives 4.905 in one step or in two halves. Position goes first because it needs
// the velocity from the start of the step.
void ParticleSystem::Age(Particle& p, float seconds, Vector3 gravity) {
  p.position = p.position + p.velocity * seconds + gravity * (0.5f * seconds * seconds);
  p.velocity = p.velocity + gravity * seconds;
  p.age += seconds;
}

void ParticleSystem::Spawn(float age) {
  const float lifetime = random_.Range(startLifetime.min, startLifetime.max);
  // A particle that would arrive expired, or finds no room, is not added. Its lifetime draw is
  // still used up, so the random stream moves on.
  if (age >= lifetime || static_cast<int>(particles_.size()) >= maxParticles) return;
  Vector3 position, direction{0, 0, 1};
  switch (shape) {
    case ParticleShape::Point:
      direction = random_.OnUnitSphere();
      break;
    case ParticleShape::Sphere: {
      const Vector3 u = random_.InsideUnitSphere();
      position = u * radius;
      direction = u.Magnitude() > 1e-6f ? u.Normalized() : random_.OnUnitSphere();
      break;
    }
    case ParticleShape::Cone: {
      const Vector2 q = random_.InsideUnitCircle();
      const float a = std::clamp(angle, 0.0f, 90.0f) * kDeg2Rad;
      position = {q.x * radius, q.y * radius, 0};
      // The direction follows the place on the disc: the centre goes straight along +z and the rim
      // leans out by the full angle.
      direction = Vector3{q.x * std::sin(a), q.y * std::sin(a), std::cos(a)}.Normalized();
      break;
    }
    case ParticleShape::Box:
      position = {(random_.Next() - 0.5f) * boxSize.x, (random_.Next() - 0.5f) * boxSize.y,
                  (random_.Next() - 0.5f) * boxSize.z};
      break;
  }
  Particle p;
  p.velocity = direction * random_.Range(startSpeed.min, startSpeed.max);
  p.position = position;
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform().TransformPoint(position);
    // Only rotation is applied, so the emitter's scale affects the start position but not the
    // speed.
    p.velocity = transform().rotation() * p.velocity;
  }
  p.lifetime = lifetime;
  p.size = random_.Range(startSize.min, startSize.max);
  p.rotation = random_.Range(startRotation.min, startRotation.max);
  p.color = startColor;
  Age(p, age, Gravity());
  particles_.push_back(p);
}

void ParticleSystem::EmitOver(float step, float frameLeft) {
  if (rateOverTime > 0) {
    const float before = emitDebt_;
    // With a rate of 10, no debt and a step of 0.25, the debt reaches 2.5: two particles fall due
    // at 0.1 and 0.2, and the 0.5 left over makes the next one due 0.05 into the following step.
    emitDebt_ += rateOverTime * step;
    const int due = static_cast<int>(std::floor(emitDebt_));
    for (int k = 0; k < due; ++k) {
      // The moment inside the step at which the k-th particle fell due.
      const float at = (static_cast<float>(k + 1) - before) / rateOverTime;
      Spawn(frameLeft - at);
    }
    emitDebt_ -= static_cast<float>(due);
  }
  burstsFired_.resize(bursts.size(), 0);
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    const ParticleBurst& burst = bursts[i];
    // Without a positive interval all repeats would share one moment, and an unlimited count would
    // never leave the loop below, so the burst fires once.
    const int cycles = burst.interval > 0 ? burst.cycles : 1;
    int& fired = burstsFired_[i];
    while (cycles <= 0 || fired < cycles) {
      const float at = burst.time + static_cast<float>(fired) * std::max(burst.interval, 0.0f);
      if (at >= time_ + step || at >= duration) break;
      // A burst whose moment is already behind the cycle clock, such as one added mid-cycle,
      // counts as due at the start of the step.
      for (int n = 0; n < burst.count; ++n) Spawn(frameLeft - std::max(at - time_, 0.0f));
      ++fired;
    }
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (paused_) return;
  const float dt = seconds * simulationSpeed;
  if (!(dt > 0)) return;
  const Vector3 gravity = Gravity();
  for (std::size_t i = 0; i < particles_.size();) {
    Age(particles_[i], dt, gravity);
    if (particles_[i].age >= particles_[i].lifetime) {
      // The last particle fills the gap and i stays put so that it is aged too; the order of
      // particles is not kept.
      particles_[i] = particles_.back();
      particles_.pop_back();
    } else {
      ++i;
    }
  }
  duration = std::max(duration, kShortestCycle);
  float left = dt;
  while (emitting_ && left > 0) {
    // Steps stop at the cycle's end: 0.9 s into a looping 1 s cycle, a 0.3 s frame becomes 0.1 and
    // then 0.2 in the next cycle.
    const float step = std::min(left, duration - time_);
    EmitOver(step, left);
    time_ += step;
    left -= step;
    if (time_ >= duration) {
      if (looping) {
        Restart();
      } else {
        time_ = duration;
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  if (sizeOverLifetime.keys().empty()) return p.size;
  // Spawn refuses and Simulate removes particles whose age has reached their lifetime, so the
  // fraction stays below 1.
  return p.size * sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  if (colorOverLifetime.empty()) return p.color;
  return p.color * colorOverLifetime.Evaluate(p.age / p.lifetime);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position
                                                   : transform().TransformPoint(p.position);
}

void ParticleSystem::Awake() {
  random_.Seed(randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed)
                               : static_cast<std::uint32_t>(instanceId() * 2654435761u));
  particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { world().Global<EffectsScene>().Register(*this); }
void ParticleSystem::OnDisable() { world().Global<EffectsScene>().Unregister(*this); }
void ParticleSystem::LateUpdate() { Simulate(world().time().deltaTime); }

void FloatRange::Describe(TypeBuilder<FloatRange>& t) {
  t.field("min", &FloatRange::min).field("max", &FloatRange::max);
}

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& t) {
  t.field("time", &ParticleBurst::time)
      .field("count", &ParticleBurst::count)
      .field("cycles", &ParticleBurst::cycles)
      .field("interval", &ParticleBurst::interval);
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startSize", &ParticleSystem::startSize)
      .field("startRotation", &ParticleSystem::startRotation)
      .field("startColor", &ParticleSystem::startColor)
      .field("gravityModifier", &ParticleSystem::gravityModifier)
      .field("simulationSpace", &ParticleSystem::simulationSpace)
      .field("simulationSpeed", &ParticleSystem::simulationSpeed)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("randomSeed", &ParticleSystem::randomSeed)
      .field("rateOverTime", &ParticleSystem::rateOverTime)
      .field("bursts", &ParticleSystem::bursts)
      .field("shape", &ParticleSystem::shape)
      .field("radius", &ParticleSystem::radius)
      .field("angle", &ParticleSystem::angle)
      .field("boxSize", &ParticleSystem::boxSize)
      .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .field("material", &ParticleSystem::material)
      .field("sortingOrder", &ParticleSystem::sortingOrder)
      .method("Play", &ParticleSystem::Play)
      .method("Stop", &ParticleSystem::Stop)
      .method("StopAndClear", &ParticleSystem::StopAndClear)
      .method("Clear", &ParticleSystem::Clear)
      .method("Pause", &ParticleSystem::Pause)
      .method("Emit", &ParticleSystem::Emit);
}

}  // namespace lumora::engine
