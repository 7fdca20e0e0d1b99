/*
 * Checks the arithmetic that turns anchors, pivots, offsets, canvas scaling and group alpha into
 * final values. Rectangles and alpha are read straight after a setter, with no frame in between,
 * so they have to be current on demand. The canvas scaler is different: its new scale is read only
 * after a frame has run.
 */
#include "engine/ui/canvas_group.h"
#include "ui_fixture.h"

namespace lumora::engine::testing {
namespace {

// Offsets are the distances of the child's corners from its anchors, here the panel's corners. The
// size follows from them: 400 - 10 - 30 = 360 wide and 200 - 20 - 40 = 140 high.
TEST_F(UiTest, StretchedChildFollowsItsParentAndKeepsItsOffsets) {
  SceneObject& panel = world.CreateObject("panel", canvasObject);
  RectTransform& p = panel.AddComponent<RectTransform>();
  p.SetSizeDelta({400, 200});
  SceneObject& fill = world.CreateObject("fill", &panel);
  RectTransform& f = fill.AddComponent<RectTransform>();
  f.SetAnchors({0, 0}, {1, 1});
  f.SetOffsetMin({10, 20});
  f.SetOffsetMax({-30, -40});
  EXPECT_EQ(f.rect().size(), (Vector2{360, 140}));
  EXPECT_EQ(f.offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(f.offsetMax(), (Vector2{-30, -40}));
  // Left edge at the panel's left (-200) plus 10.
  EXPECT_FLOAT_EQ(fill.transform().localPosition().x + f.rect().x, -190.0f);

  // Only the parent changes: the child becomes 600 - 40 = 560 wide while its offsets stay as they
  // were.
  p.SetSizeDelta({600, 200});
  EXPECT_EQ(f.rect().size(), (Vector2{560, 140}));
  EXPECT_EQ(f.offsetMin(), (Vector2{10, 20}));
}

// The anchor point is (500, 0) on the screen and the pivot sits on the bar's lower edge, so the
// anchored position (0, 30) puts the transform at (500, 30).
TEST_F(UiTest, AnchoredPositionIsMeasuredFromTheAnchorsThroughThePivot) {
  SceneObject& bar = world.CreateObject("bar", canvasObject);
  RectTransform& b = bar.AddComponent<RectTransform>();
  b.SetAnchors({0.5f, 0}, {0.5f, 0});  // bottom centre of the 1000 x 1000 canvas
  b.SetPivot({0.5f, 0});
  b.SetSizeDelta({200, 50});
  b.SetAnchoredPosition({0, 30});
  EXPECT_EQ(bar.transform().position(), (Vector3{500, 30, 0}));
  // Moving the transform moves the anchored position.
  bar.transform().SetLocalPosition(bar.transform().localPosition() + Vector3{5, 0, 0});
  EXPECT_EQ(b.anchoredPosition(), (Vector2{5, 30}));
  // After the move the bar spans x 405..605 and y 30..80. x 600 was its right edge before the
  // move, and 79 and 81 lie on either side of its top.
  EXPECT_TRUE(b.ContainsWorldPoint({600, 79}));
  EXPECT_FALSE(b.ContainsWorldPoint({600, 81}));
}

// The screen is twice the reference width (1000 / 500) and half its height (1000 / 2000). A match
// of 0.5 blends the two as a geometric mean, sqrt(2 * 0.5) = 1, not as the average of 1.25.
TEST_F(UiTest, ScalerMatchesWidthOrHeightAndFollowsTheScreen) {
  CanvasScaler& scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {500, 2000};
  struct Case {
    float match;
    float scale;
  };
  for (const Case c : {Case{0.0f, 2.0f}, Case{1.0f, 0.5f}, Case{0.5f, 1.0f}}) {
    scaler.matchWidthOrHeight = c.match;
    runner.RunFrame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.match;
    // The canvas is measured in its own units: at scale 2 the 1000 px screen is 500 units wide.
    EXPECT_FLOAT_EQ(canvasObject->GetComponent<RectTransform>()->rect().width, 1000.0f / c.scale);
  }
  // Expand keeps the whole reference area on the screen, Shrink the screen inside it; the
  // match weight does not count for either.
  for (const auto& [mode, scale] :
       {std::pair{ScreenMatchMode::Expand, 0.5f}, std::pair{ScreenMatchMode::Shrink, 2.0f}}) {
    // Expand takes the smaller ratio, 0.5, and Shrink the larger, 2. The weight is still 0.5 from
    // the loop above and would give 1 if it counted.
    scaler.screenMatchMode = mode;
    runner.RunFrame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), scale);
  }
  scaler.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // Matching the width alone now gives 2000 / 500 = 4.
  world.Global<Screen>().width = 2000;
  scaler.matchWidthOrHeight = 0.0f;
  runner.RunFrame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 4.0f);
}

// The image's own alpha is one more factor: 0.5 * 0.5 * 0.5 = 0.125 with both groups, and 0.5 *
// 0.5 = 0.25 once the inner group leaves out the outer one.
TEST_F(UiTest, CanvasGroupAlphaMultipliesDownToAGroupThatIgnoresItsParents) {
  Image& outer = AddImage("outer", {500, 500}, {100, 100});
  Image& inner = AddImage("inner", {500, 500}, {100, 100}, &outer.sceneObject());
  outer.sceneObject().AddComponent<CanvasGroup>().alpha = 0.5f;
  CanvasGroup& g = inner.sceneObject().AddComponent<CanvasGroup>();
  g.alpha = 0.5f;
  inner.color.a = 0.5f;
  EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.125f);
  g.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.25f);
}

}  // namespace
}  // namespace lumora::engine::testing
