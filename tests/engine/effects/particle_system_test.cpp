/*
 * Emitters are stepped by known amounts of time, and the particle counts, ages and positions are
 * compared with values worked out by hand. The fixture builds each emitter with its randomness
 * narrowed down, then a test adjusts fields, starts it with Play or Emit and usually advances it
 * with Simulate. Frames of the runner move the emitter in one test only; elsewhere the world
 * merely hosts the objects, so emitters left over from earlier loop passes do not disturb the
 * counts.
 */
#include "engine/effects/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/frame_runner.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/effects/effects_scene.h"

namespace lumora::engine {
namespace {

// An emitter that sends particles straight along +z at 1 unit/s and lives a fixed time, so
// counts and positions follow from the clock alone.
class ParticleSystemTest : public ::testing::Test {
 protected:
  // Woken (seeded) only once set up, on an object that starts inactive.
  ParticleSystem& Add(float rate, float lifetime, int seed = 1) {
    SceneObject& object = world.CreateObject("Emitter");
    object.SetActive(false);
    ParticleSystem& p = object.AddComponent<ParticleSystem>();
    // With automatic play off, nothing is emitted until the test calls Play or Emit, so time zero
    // is the test's own.
    p.playOnAwake = false;
    p.randomSeed = seed;
    p.rateOverTime = rate;
    // Equal bounds leave the random draw a single possible result.
    p.startLifetime = {lifetime, lifetime};
    p.startSpeed = {1, 1};
    // A box of zero size puts every birth at the emitter's origin, aimed along +z.
    p.shape = ParticleShape::Box;
    p.boxSize = {0, 0, 0};
    object.SetActive(true);
    return p;
  }

  FrameRunner runner{0.1};
  // Bound to the runner's world, so it must stay declared after the runner: members are
  // initialized in declaration order.
  World& world = runner.world();
};

TEST_F(ParticleSystemTest, RateAndLifetimeGiveSteadyCounts) {
  struct Case {
    float rate, lifetime, seconds, frame;
    int alive;
  };
  const Case cases[] = {
      {10, 100, 1.0f, 0.1f, 10},        // nothing has died yet
      {10, 0.45f, 2.0f, 0.1f, 5},       // steady state: ages 0, 0.1 .. 0.4 are alive
      {10, 0.45f, 2.1f, 0.3f, 5},       // frames longer than the emission interval
      {30, 0.25f, 3.0f, 1 / 60.0f, 8},  // born every 1/30 s: ages 0 .. 7/30
      {0, 1, 1.0f, 0.1f, 0},
  };
  for (const Case& c : cases) {
    ParticleSystem& p = Add(c.rate, c.lifetime);
    p.Play();
    // The small margin absorbs float rounding in the sum: 1.0 s at 0.1 s takes exactly ten steps,
    // not an eleventh.
    for (float t = 0; t < c.seconds - 1e-4f; t += c.frame) p.Simulate(c.frame);
    EXPECT_EQ(p.particleCount(), c.alive)
        << "rate " << c.rate << " life " << c.lifetime << " frame " << c.frame;
  }
}

TEST_F(ParticleSystemTest, ParticlesBornInsideAFrameAreAlreadyAged) {
  ParticleSystem& p = Add(4, 10);  // one every 0.25 s
  p.Play();
  p.Simulate(1.0f);  // born at 0.25, 0.5, 0.75 and 1.0 s
  ASSERT_EQ(p.particleCount(), 4);
  std::vector<float> ages;
  for (const auto& particle : p.particles()) {
    ages.push_back(particle.age);
    EXPECT_NEAR(particle.position.z, particle.age, 1e-5f);  // 1 unit/s since birth
  }
  // Sorted so that the checks do not depend on how the system stores its particles.
  std::sort(ages.begin(), ages.end());
  EXPECT_NEAR(ages[0], 0.0f, 1e-5f);
  EXPECT_NEAR(ages[3], 0.75f, 1e-5f);
}

TEST_F(ParticleSystemTest, BurstsFireOnTheirCyclesAndAgainEachLoop) {
  ParticleSystem& p = Add(0, 100);
  p.duration = 1;
  // The fields are time, count, cycles and interval between cycles.
  p.bursts = {{0.0f, 5, 1, 0.01f}, {0.5f, 2, 3, 0.1f}};  // 5 at once; 2 at 0.5, 0.6, 0.7
  p.Play();
  p.Simulate(0.05f);
  EXPECT_EQ(p.particleCount(), 5);
  p.Simulate(0.5f);  // to 0.55
  EXPECT_EQ(p.particleCount(), 7);
  p.Simulate(0.3f);  // to 0.85
  // The second burst has added its cycles at 0.6 and 0.7: 7 + 2 + 2 = 11.
  EXPECT_EQ(p.particleCount(), 11);
  p.Simulate(0.2f);  // wraps at 1.0: the cycle starts again with its first burst
  EXPECT_EQ(p.particleCount(), 16);
  EXPECT_NEAR(p.time(), 0.05f, 1e-5f);
}

TEST_F(ParticleSystemTest, ALongFrameEmitsWhatEachCycleOwes) {
  ParticleSystem& p = Add(10, 100);
  p.duration = 0.5f;
  p.bursts = {{0.25f, 3, 1, 0.01f}};
  p.Play();
  p.Simulate(2.0f);  // four cycles in one frame
  // Rate gives 10 x 2 s = 20, and the burst fires once in each of the four 0.5 s cycles. A
  // lifetime of 100 s means none has died.
  EXPECT_EQ(p.particleCount(), 20 + 4 * 3);
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsEmittingAndEndsWhenItsParticlesDie) {
  ParticleSystem& p = Add(10, 0.45f);
  p.looping = false;
  p.duration = 1;
  p.Play();
  p.Simulate(1.0f);
  EXPECT_FALSE(p.isEmitting());
  EXPECT_TRUE(p.isPlaying());
  // Births at 0.6 to 1.0 s are younger than 0.45 s. The system counts as playing until these are
  // gone, though it emits no more.
  EXPECT_EQ(p.particleCount(), 5);
  p.Simulate(0.5f);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_TRUE(p.isStopped());
  p.Play();  // from the start again
  p.Simulate(0.2f);
  EXPECT_EQ(p.particleCount(), 2);
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveButStopAndClearRemovesThem) {
  ParticleSystem& p = Add(10, 1);
  p.Play();
  p.Simulate(0.5f);
  p.Stop();
  p.Simulate(0.2f);
  // Five were born at 0.1 to 0.5 s; at 0.7 s the oldest is 0.6 s old, under its life of 1 s.
  EXPECT_EQ(p.particleCount(), 5);  // no new ones, none old enough to die
  p.Simulate(0.9f);
  EXPECT_EQ(p.particleCount(), 0);
  p.Play();
  p.Simulate(0.5f);
  p.StopAndClear();
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_TRUE(p.isStopped());
}

TEST_F(ParticleSystemTest, PauseFreezesAndPlayResumes) {
  ParticleSystem& p = Add(10, 10);
  p.Play();
  p.Simulate(0.3f);
  p.Pause();
  p.Simulate(1.0f);
  EXPECT_EQ(p.particleCount(), 3);
  // The oldest was born at 0.1 s and the pause came at 0.3 s; the paused second added nothing to
  // its age.
  EXPECT_NEAR(p.particles()[0].age, 0.2f, 1e-5f);
  p.Play();
  p.Simulate(0.1f);
  EXPECT_EQ(p.particleCount(), 4);
}

TEST_F(ParticleSystemTest, MaxParticlesDropsWhatDoesNotFit) {
  ParticleSystem& p = Add(100, 10);
  p.maxParticles = 30;
  p.Play();
  p.Simulate(1.0f);
  // The rate owes 100 in this second, and with a life of 10 s none dies to make room. A direct
  // Emit obeys the same cap.
  EXPECT_EQ(p.particleCount(), 30);
  p.Emit(5);
  EXPECT_EQ(p.particleCount(), 30);
}

TEST_F(ParticleSystemTest, FramesDriveItOnScaledTimeTimesSimulationSpeed) {
  ParticleSystem& p = Add(10, 100);
  p.simulationSpeed = 2;
  p.Play();
  runner.RunFrames(5);  // 0.5 s of frames, 1 s of simulation
  EXPECT_EQ(p.particleCount(), 10);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitterWorldOnesStayBehind) {
  for (const SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
    ParticleSystem& p = Add(0, 10);
    p.simulationSpace = space;
    p.transform().SetPosition({0, 0, 0});
    p.Emit(1);
    p.transform().SetPosition({5, 0, 0});
    p.Simulate(1.0f);
    // A local particle's stored position is relative to the emitter, so both spaces are compared
    // only after conversion to world space.
    const Vector3 at = p.WorldPosition(p.particles()[0]);
    EXPECT_NEAR(at.x, space == SimulationSpace::Local ? 5.0f : 0.0f, 1e-5f);
    EXPECT_NEAR(at.z, 1.0f, 1e-5f);
  }
}

TEST_F(ParticleSystemTest, GravityPullsDownInWorldSpaceWhateverTheEmitterTurn) {
  ParticleSystem& p = Add(0, 10);
  p.startSpeed = {0, 0};
  p.gravityModifier = 1;
  p.transform().SetRotation(Quaternion::Euler(0, 0, 90));
  p.Emit(1);
  p.Simulate(1.0f);
  const Vector3 at = p.WorldPosition(p.particles()[0]);
  // This is half g t squared for one step of 1 s. Had the pull followed the turned emitter's axes,
  // the 4.905 would appear in x instead.
  EXPECT_NEAR(at.y, -9.81f * 0.5f, 1e-3f);
  EXPECT_NEAR(at.x, 0.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurvesOverLife) {
  ParticleSystem& p = Add(0, 2);
  p.startSize = {2, 2};
  p.startColor = {1, 0.5f, 0, 1};
  p.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
  p.colorOverLifetime = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
  p.Emit(1);
  p.Simulate(0.5f);  // a quarter of its life
  const auto& particle = p.particles()[0];
  // Age 0.5 of 2 is a quarter, where the curve gives 0.75: size 2 x 0.75 = 1.5, and alpha fades
  // likewise.
  EXPECT_NEAR(p.SizeOf(particle), 1.5f, 1e-4f);
  const Color c = p.ColorOf(particle);
  EXPECT_NEAR(c.g, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 0.75f, 1e-5f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimWhereTheySay) {
  struct Case {
    ParticleShape shape;
    float maxDistance;  // from the emitter
    float minForward;   // of the unit direction along +z
  };
  // A minimum of -1 accepts every direction. The cone's limit is the cosine of its 30 degree
  // angle, and the box's distance is half the diagonal of a unit cube.
  const Case cases[] = {{ParticleShape::Point, 0.0f, -1.0f},
                        {ParticleShape::Sphere, 2.0f, -1.0f},
                        {ParticleShape::Cone, 2.0f, std::cos(30 * kDeg2Rad) - 1e-4f},
                        {ParticleShape::Box, std::sqrt(3.0f) * 0.5f + 1e-4f, 1.0f - 1e-5f}};
  for (const Case& c : cases) {
    ParticleSystem& p = Add(0, 10);
    p.shape = c.shape;
    p.radius = 2;
    p.angle = 30;
    p.boxSize = {1, 1, 1};
    // No Simulate follows, so the positions are those at birth.
    p.Emit(200);
    for (const auto& particle : p.particles()) {
      EXPECT_LE(particle.position.Magnitude(), c.maxDistance + 1e-4f);
      EXPECT_GE(particle.velocity.Normalized().z, c.minForward);
    }
  }
}

TEST_F(ParticleSystemTest, TheSameSeedPlaysTheSameWay) {
  auto run = [&](int seed) {
    ParticleSystem& p = Add(50, 1, seed);
    // The fixture's zero-size box would give equal positions for any seed; a sphere makes the
    // random stream visible.
    p.shape = ParticleShape::Sphere;
    p.Play();
    p.Simulate(0.5f);
    return p.particles()[7].position;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
  EXPECT_NE(run(0), run(0));  // unseeded systems each take their own stream
}

TEST_F(ParticleSystemTest, EnabledSystemsAreKnownToTheEffectsScene) {
  ParticleSystem& p = Add(1, 1);
  EffectsScene& scene = world.Global<EffectsScene>();
  EXPECT_EQ(scene.particleSystems().size(), 1u);
  p.sceneObject().SetActive(false);
  // Deactivating the object takes its system off the list at once, without a frame in between.
  EXPECT_TRUE(scene.particleSystems().empty());
}

}  // namespace
}  // namespace lumora::engine
