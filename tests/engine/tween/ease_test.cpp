/*
 * Checks the easing curves that map a tween's progress from 0 to 1 onto its eased value. A table
 * of points covers the shapes, a walk over the enumeration covers both ends, and the last test
 * changes the optional parameters. Every check goes through Evaluate, which keeps no visible state
 * between calls here.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace lumora::engine {
namespace {

// One sample: the curve evaluated at progress t has to give expected. Values outside 0 to 1 are
// intended for back and elastic curves, so results must not be clamped.
struct EasePoint {
  Ease ease;
  float t;
  float expected;
};

// Reference values of the standard formulas (back overshoot 1.70158, elastic period 0.3).
const EasePoint kPoints[] = {
    {Ease::Linear, 0.25f, 0.25f},           {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},      {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InQuad, 0.25f, 0.0625f},         {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.25f, 0.125f},       {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},          {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},     {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},         {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},       {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},         {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},      {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InElastic, 0.5f, -0.015625f},    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InBack, 0.5f, -0.0876975f},      {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},  {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.25f, 0.4726563f},   {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f}, {Ease::Flash, 0.5f, 0.5f},
    {Ease::InFlash, 0.5f, 0.25f},           {Ease::OutFlash, 0.5f, 0.75f},
    {Ease::Unset, 0.25f, 0.4375f},  // a tween that sets no ease runs OutQuad
};

TEST(EaseTest, MatchesReferencePoints) {
  for (const EasePoint& p : kPoints) {
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 2e-6f)
        << "ease " << static_cast<int>(p.ease) << " at " << p.t;
  }
}

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
  // Walks the enumeration by number, so it relies on the values from Unset to InOutFlash being
  // contiguous. A new ease placed after InOutFlash would go unchecked until the end of this loop
  // moves.
  for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutFlash); ++e) {
    const Ease ease = static_cast<Ease>(e);
    EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-6f) << e;
    EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-6f) << e;
  }
}

TEST(EaseTest, InOutQuadKeepsItsConventionalNumber) {
  // Fails when an ease inserted earlier in the list shifts the numbering.
  EXPECT_EQ(static_cast<int>(Ease::InOutQuad), 7);
}

TEST(EaseTest, ParametersShapeBackAndFlash) {
  // Without overshoot only the cube is left, 0.5 * 0.5 * 0.5 = 0.125; the default overshoot gives
  // -0.0877 in the table above.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, {.overshoot = 0.0f}), 0.125f, 1e-6f);  // plain cubic
  // Two flashes divide the time into a rise and a fall of equal length: a quarter of the way is
  // half up, the middle is at 1 and the end is back at 0. This is the exception to the rule that
  // an ease ends at 1.
  const EaseParams twoFlashes{.flashes = 2};
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.25f, twoFlashes), 0.5f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, twoFlashes), 1.0f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, twoFlashes), 0.0f, 1e-6f);  // even: back at the start
}

}  // namespace
}  // namespace lumora::engine
