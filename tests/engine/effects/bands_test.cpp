#include <gtest/gtest.h>

#include <vector>

#include "engine/core/frame_runner.h"
#include "engine/core/scene_object.h"
#include "engine/effects/gradient.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/ribbon.h"
#include "engine/effects/trail_renderer.h"

namespace lumora::engine {
namespace {

TEST(Gradient, BlendsBetweenKeysInAnyOrderAndHoldsPastThem) {
  Gradient g;
  g.colorKeys = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}};
  g.alphaKeys = {{1, 0.2f}, {0, 0.6f}};
  struct Case {
    float t;
    Color want;
  };
  for (const Case c : {Case{0.5f, {0.5f, 0, 0.5f, 0.25f}}, Case{-1, {1, 0, 0, 1}},
                       Case{2, {0, 0, 1, 0}}, Case{0.6f, {0.4f, 0, 0.6f, 0}}}) {
    const Color got = g.Evaluate(c.t);
    EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.t;
    EXPECT_NEAR(got.b, c.want.b, 1e-5f) << c.t;
    EXPECT_NEAR(got.a, c.want.a, 1e-5f) << c.t;
  }
  EXPECT_EQ(Gradient{}.Evaluate(0.3f), Color::White());
}

TEST(Ribbon, FacesTheViewerWithTheWidthAcrossTheBand) {
  std::vector<RibbonPoint> points = {{{0, 0, 5}, 2}, {{4, 0, 5}, 0.5f}, {{4, 4, 6}, 1}};
  std::vector<RibbonVertex> vertices;
  std::vector<std::uint16_t> indices;
  BuildRibbon(points, false, vertices, indices);
  ASSERT_EQ(vertices.size(), 6u);
  EXPECT_EQ(indices.size(), 12u);  // two triangles per segment
  // The first point runs along +x: its sides are up and down by half its width.
  EXPECT_NEAR(vertices[0].position.y, 1.0f, 1e-5f);
  EXPECT_NEAR(vertices[1].position.y, -1.0f, 1e-5f);
  EXPECT_NEAR(vertices[0].position.z, 5.0f, 1e-5f);  // depth kept for the depth test
  // The corner bends along both neighbours: offsets on the diagonal.
  EXPECT_NEAR(std::abs(vertices[2].position.x - 4), std::abs(vertices[2].position.y), 1e-5f);
  vertices.clear();
  indices.clear();
  BuildRibbon(points, true, vertices, indices);
  EXPECT_EQ(indices.size(), 18u);  // the loop closes
  vertices.clear();
  indices.clear();
  BuildRibbon({{{1, 1, 1}}}, false, vertices, indices);
  EXPECT_TRUE(vertices.empty());
  std::vector<RibbonPoint> long_(40000);
  for (std::size_t i = 0; i < long_.size(); ++i) long_[i].position = {static_cast<float>(i), 0, 1};
  BuildRibbon(long_, false, vertices, indices);
  EXPECT_EQ(vertices.size(), 65534u);  // cut where 16-bit indices end
  for (const std::uint16_t i : indices) ASSERT_LT(i, vertices.size());
}

TEST(LineRenderer, WidthAndColourRunAlongItsLength) {
  FrameRunner runner;
  SceneObject& object = runner.world().CreateObject("Line");
  object.transform().SetPosition({10, 0, 0});
  auto& line = object.AddComponent<LineRenderer>();
  line.positions = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
  line.widthCurve = AnimationCurve::Linear(0, 1, 1, 0);
  line.widthMultiplier = 2;
  line.SetColor({1, 0, 0, 1}, {0, 0, 1, 1});
  std::vector<RibbonPoint> points = line.WorldPoints();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[1].along, 0.25f, 1e-5f);
  EXPECT_NEAR(points[1].width, 1.5f, 1e-5f);
  EXPECT_NEAR(points[1].color.b, 0.25f, 1e-5f);
  EXPECT_EQ(points[2].position, (Vector3{4, 0, 0}));  // world space by default
  line.useWorldSpace = false;
  EXPECT_EQ(line.WorldPoints()[2].position, (Vector3{14, 0, 0}));
}

TEST(TrailRenderer, DropsPointsAsItMovesAndForgetsThemAfterItsTime) {
  FrameRunner runner(0.1);
  SceneObject& object = runner.world().CreateObject("Comet");
  auto& trail = object.AddComponent<TrailRenderer>();
  trail.time = 0.35f;
  trail.minVertexDistance = 0.5f;
  for (int i = 0; i < 5; ++i) {
    object.transform().SetPosition({static_cast<float>(i), 0, 0});
    runner.RunFrame();
  }
  // Dropped at x = 0..4 at 0.1 s steps; those older than 0.35 s are gone.
  ASSERT_EQ(trail.points().size(), 4u);
  EXPECT_EQ(trail.points().front().position.x, 1.0f);
  object.transform().SetPosition({4.2f, 0, 0});  // too close for a new point
  runner.RunFrame();
  EXPECT_EQ(trail.points().size(), 3u);
  const std::vector<RibbonPoint> band = trail.WorldPoints();
  ASSERT_EQ(band.size(), 4u);  // the object itself leads the band
  EXPECT_EQ(band.front().position.x, 4.2f);
  EXPECT_EQ(band.front().along, 0.0f);
  EXPECT_EQ(band.back().along, 1.0f);
  object.SetActive(false);
  EXPECT_TRUE(trail.points().empty());
}

}  // namespace
}  // namespace lumora::engine
