/*
 * Checks the conversions between linear volume and decibels in both directions, with -144 dB
 * standing for silence. Zero, negative and NaN inputs all have to land on silence instead of
 * spreading infinities into the mix.
 */
#include "engine/audio/decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumora::engine {
namespace {

TEST(Decibels, LinearToDecibels) {
  struct Case {
    float linear;
    float decibels;
  };
  const Case cases[] = {
      {1.0f, 0.0f},    {0.5f, -6.0206f}, {0.1f, -20.0f},           {2.0f, 6.0206f},
      {0.0f, -144.0f}, {-0.5f, -144.0f}, {std::nanf(""), -144.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(LinearToDecibels(c.linear), c.decibels, 1e-3f) << "linear " << c.linear;
  }
}

TEST(Decibels, DecibelsToLinearClampsToVolumeRange) {
  struct Case {
    float decibels;
    float linear;
  };
  // Volume is capped at 1, so +6 dB still gives 1.
  const Case cases[] = {
      {0.0f, 1.0f},    {-6.0206f, 0.5f}, {-20.0f, 0.1f},        {6.0f, 1.0f},
      {-144.0f, 0.0f}, {-200.0f, 0.0f},  {std::nanf(""), 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DecibelsToLinear(c.decibels), c.linear, 1e-4f) << "dB " << c.decibels;
  }
  // The gain conversion has no such cap: 6.0206 dB doubles the signal.
  EXPECT_NEAR(DecibelsToGain(6.0206f), 2.0f, 1e-3f);
}

TEST(Decibels, SilenceRoundTripsExactly) {
  // Exact equality, since silence must come back as a true zero.
  EXPECT_EQ(DecibelsToLinear(LinearToDecibels(0.0f)), 0.0f);
  for (float v : {0.001f, 0.25f, 0.7f, 1.0f}) {
    EXPECT_NEAR(DecibelsToLinear(LinearToDecibels(v)), v, 1e-5f);
  }
}

}  // namespace
}  // namespace lumora::engine
