/*
 * Places images on the fixture's canvas, then either asks the event system directly what lies
 * under a point or feeds touches to the input and runs frames. Direct raycasts show changes to the
 * scene at once, while touches take effect only when a frame runs, so the pointer tests alternate
 * between input calls and frames. Results come back as hit names, click counters or the shared log
 * of a PointerRecorder. The parameterized suite at the end does both for the same points, so that
 * raycasts and real clicks have to agree.
 */
#include <gmock/gmock.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace lumora::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the order of the hits, topmost first, so the tests can check stacking as well as
// membership.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.object->name());
  return out;
}

// "back" covers 300..700 on both axes and "front" 450..550, so (510, 490) lies in both and (650,
// 500) in "back" alone. "front" wins where they overlap because it was added later and is drawn
// over its sibling.
TEST_F(UiTest, TopMostHitIsTheLastDrawnOnTheHighestSortingOrder) {
  AddImage("back", {500, 500}, {400, 400});
  AddImage("front", {500, 500}, {100, 100});
  AddImage("elsewhere", {100, 100}, {50, 50});
  runner.RunFrame();
  EXPECT_THAT(Names(events.RaycastAll({510, 490})), ElementsAre("front", "back"));
  EXPECT_THAT(Names(events.RaycastAll({650, 500})), ElementsAre("back"));
  EXPECT_THAT(events.RaycastAll({900, 900}), IsEmpty());

  // A second canvas, created later but sorted lower, stays underneath.
  SceneObject& lowObject = world.CreateObject("Low");
  // Creation order alone would put this canvas on top, so the lower sorting order has to outweigh
  // it.
  lowObject.AddComponent<Canvas>().sortingOrder = -1;
  AddImage("low", {500, 500}, {1000, 1000}, &lowObject);
  canvas->sortingOrder = 0;
  EXPECT_THAT(Names(events.RaycastAll({510, 490})), ElementsAre("front", "back", "low"));

  // Sibling order decides within a canvas: moving "back" last puts it on top.
  world.FindObject("back")->SetAsLastSibling();
  // Raycast gives only the topmost hit, the same one RaycastAll would list first.
  EXPECT_EQ(events.Raycast({510, 490}).object->name(), "back");
}

// Turns off one switch at a time and puts it back before the next, so each miss has a single
// cause. No frame runs in between: the raycast has to read the current state and not a list kept
// from an earlier frame.
TEST_F(UiTest, OnlyEnabledRaycastTargetsOnEnabledCanvasesAreHit) {
  Image& a = AddImage("a", {500, 500}, {100, 100});
  a.raycastTarget = false;
  // A miss is a result whose object is null.
  EXPECT_EQ(events.Raycast({500, 500}).object, nullptr);
  a.raycastTarget = true;
  a.sceneObject().SetActive(false);
  EXPECT_EQ(events.Raycast({500, 500}).object, nullptr);
  a.sceneObject().SetActive(true);
  canvas->SetEnabled(false);
  EXPECT_EQ(events.Raycast({500, 500}).object, nullptr);
  canvas->SetEnabled(true);
  EXPECT_EQ(events.Raycast({500, 500}).object, &a.sceneObject());
}

// A group acts on its own object and on everything below it: with blocksRaycasts off, both "panel"
// and its "child" drop out and the sibling "under" is hit.
TEST_F(UiTest, CanvasGroupThatDoesNotBlockLetsRaycastsThrough) {
  Image& under = AddImage("under", {500, 500}, {300, 300});
  Image& panel = AddImage("panel", {500, 500}, {300, 300});
  AddImage("child", {500, 500}, {100, 100}, &panel.sceneObject());
  CanvasGroup& group = panel.sceneObject().AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  EXPECT_THAT(Names(events.RaycastAll({500, 500})), ElementsAre("under"));
  // A disabled group counts as no group, although its blocksRaycasts is still false.
  group.SetEnabled(false);
  EXPECT_THAT(Names(events.RaycastAll({500, 500})), ElementsAre("child", "panel", "under"));
  (void)under;
}

// Contrast with blocksRaycasts: a group that is not interactable still takes the hit, so the
// button underneath gets nothing either.
TEST_F(UiTest, NonInteractableGroupStopsClicksWithoutLettingThemFallThrough) {
  Image& below = AddImage("below", {500, 500}, {300, 300});
  Button& belowButton = below.sceneObject().AddComponent<Button>();
  Image& top = AddImage("top", {500, 500}, {300, 300});
  Button& topButton = top.sceneObject().AddComponent<Button>();
  int belowClicks = 0, topClicks = 0;
  belowButton.onClick.AddListener([&] { ++belowClicks; });
  topButton.onClick.AddListener([&] { ++topClicks; });
  CanvasGroup& group = top.sceneObject().AddComponent<CanvasGroup>();

  // The first tap shows that the group allows clicks by default, so the second can fail only
  // because of interactable.
  Tap({500, 500});
  EXPECT_EQ(topClicks, 1);
  group.interactable = false;
  Tap({500, 500});
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(belowClicks, 0);
  EXPECT_FALSE(topButton.IsInteractable());
}

// The finger goes down on "a" and comes up on "b", so "a" gets the release but no click.
TEST_F(UiTest, ClickNeedsTheReleaseOverThePressedElement) {
  Image& a = AddImage("a", {300, 500}, {100, 100});
  a.sceneObject().AddComponent<PointerRecorder>(log);
  AddImage("b", {700, 500}, {100, 100});
  input.TouchDown(1, {300, 500});
  runner.RunFrame();
  input.TouchMove(1, {700, 500});
  // The move and the release arrive in the same frame, yet the drag is still reported, with the
  // whole 400 px from x 300 to 700, before the release.
  input.TouchUp(1);
  runner.RunFrames(2);
  // The recorder also handles drags, so the move past the threshold starts one.
  EXPECT_THAT(log, ElementsAre("a.down", "a.begin", "a.drag 400", "a.up", "a.end"));
}

// The threshold is measured from the press, but each delta from the previous position. The move to
// 512 is 12 px from the press and starts the drag, yet reports 3 (512 - 509); the next reports 18
// (530 - 512).
TEST_F(UiTest, DragStartsOnlyPastTheThresholdAndReportsDeltas) {
  Image& a = AddImage("a", {500, 500}, {600, 600});
  a.sceneObject().AddComponent<PointerRecorder>(log);
  input.TouchDown(1, {500, 500});
  runner.RunFrame();
  input.TouchMove(1, {509, 500});  // 9 px: below the 10 px threshold
  runner.RunFrame();
  EXPECT_THAT(log, ElementsAre("a.down"));
  input.TouchMove(1, {512, 500});
  runner.RunFrame();
  input.TouchMove(1, {530, 500});
  runner.RunFrame();
  runner.RunFrame();  // stationary: no drag event
  input.TouchUp(1);
  runner.RunFrame();
  // The click survives the drag here because the same object took both the press and the drag and
  // the release is still over it. The end of the drag comes last.
  EXPECT_THAT(
      log, ElementsAre("a.down", "a.begin", "a.drag 3", "a.drag 18", "a.up", "a.click", "a.end"));
}

// The button takes the press but handles no drags, so the drag goes up to the list. Since another
// object then owns the pointer, the button loses its press and coming back over it does not
// restore the click.
TEST_F(UiTest, DragThatStartsOnAButtonGoesToTheParentAndCancelsTheClick) {
  Image& list = AddImage("list", {500, 500}, {800, 800});
  list.sceneObject().AddComponent<PointerRecorder>(log);  // a scrolling list
  Image& item = AddImage("item", {500, 500}, {200, 100}, &list.sceneObject());
  Button& button = item.sceneObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  input.TouchDown(1, {500, 500});
  runner.RunFrame();
  EXPECT_TRUE(button.isPressed());
  // A vertical move of 40 px passes the threshold, but the recorder logs only the x part of the
  // delta, hence "list.drag 0" below.
  input.TouchMove(1, {500, 540});
  runner.RunFrame();
  EXPECT_FALSE(button.isPressed());  // the drag took the pointer away from the button
  input.TouchMove(1, {500, 500});    // back over the button
  input.TouchUp(1);
  runner.RunFrames(2);
  EXPECT_EQ(clicks, 0);
  // There is no "list.down" or "list.up": the press belonged to the button.
  EXPECT_THAT(log, ElementsAre("list.begin", "list.drag 0", "list.drag 0", "list.end"));

  // A tap that stays within the threshold clicks the button.
  log.clear();
  input.TouchDown(1, {500, 500});
  runner.RunFrame();
  // 4 px is within the threshold, so no drag starts and the list hears nothing.
  input.TouchMove(1, {504, 500});
  input.TouchUp(1);
  runner.RunFrames(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(log, IsEmpty());
}

// State is kept per pointer id. An id that has never touched is over nothing, and id 0 is the
// mouse, which needs only to hover.
TEST_F(UiTest, PointerOverUiFollowsTheTouch) {
  AddImage("a", {500, 500}, {100, 100});
  EXPECT_FALSE(events.IsPointerOverUI(3));
  input.TouchDown(3, {500, 500});
  runner.RunFrame();
  EXPECT_TRUE(events.IsPointerOverUI(3));
  input.TouchMove(3, {900, 900});
  runner.RunFrame();
  EXPECT_FALSE(events.IsPointerOverUI(3));
  input.MouseMove({490, 510});
  runner.RunFrame();
  EXPECT_TRUE(events.IsPointerOverUI(0));  // the mouse, without a button held
}

// The track spans x 300..700, so a press at 400 is a quarter along: 0.25 * 10 = 2.5, rounded to 2.
// The press itself already sets the value, before any drag.
TEST_F(UiTest, SliderFollowsPressAndDragAcrossItsRectangle) {
  Image& track = AddImage("track", {500, 500}, {400, 40});
  Slider& slider = track.sceneObject().AddComponent<Slider>();
  slider.maxValue = 10.0f;
  slider.wholeNumbers = true;
  std::vector<float> changes;
  slider.onValueChanged.Add([&](float v) { changes.push_back(v); });
  input.TouchDown(1, {400, 500});  // a quarter of the way
  runner.RunFrame();
  input.TouchMove(1, {900, 500});  // past the end: clamped
  runner.RunFrame();
  EXPECT_THAT(changes, ElementsAre(2.0f, 10.0f));  // 2.5 rounds half to even
}

// A button of 100 x 100 at the middle of a panel, with neighbours that share its right edge
// (x 550) and its upper edge (y 550). Each case changes the scene, then says what a touch at
// each point hits; a real touch there must click the button exactly when it is hit.
struct HitCase {
  // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // A plain function pointer, so the lambdas in the cases cannot capture anything and get the
  // objects as arguments.
  void (*change)(SceneObject& panel, SceneObject& button);
  // Names are listed topmost first; an empty list means that nothing is hit.
  std::vector<std::pair<Vector2, std::vector<std::string>>> hits;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// For cases that test the scene as it was built.
void Keep(SceneObject&, SceneObject&) {}

class HitTestStates : public UiTest, public ::testing::WithParamInterface<HitCase> {};

// The panel has no graphic, so it is never a hit itself and only carries its children. It is moved
// to the middle before they are added, because moving it later would take them along.
TEST_P(HitTestStates, HitsOnlyWhatCoversThePointOnScreen) {
  SceneObject& panel = world.CreateObject("panel", canvasObject);
  panel.AddComponent<RectTransform>().SetSizeDelta({400, 400});
  panel.transform().SetPosition({500, 500, 0});
  Image& button = AddImage("button", {500, 500}, {100, 100}, &panel);
  AddImage("right", {600, 500}, {100, 100}, &panel);
  AddImage("upper", {500, 600}, {100, 100}, &panel);
  int clicks = 0;
  button.sceneObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  // The change comes after the whole scene is built, so it also reaches children through the
  // panel.
  GetParam().change(panel, button.sceneObject());
  runner.RunFrame();

  for (const auto& [at, expected] : GetParam().hits) {
    SCOPED_TRACE(::testing::Message() << "at " << at.x << ", " << at.y);
    EXPECT_EQ(Names(events.RaycastAll(at)), expected);
    input.TouchDown(1, at);
    runner.RunFrame();
    // Checked while the finger is still down, as this is about the touch and not about the click.
    EXPECT_EQ(events.IsPointerOverUI(1), !expected.empty());
    // The counter runs on over all points of a case, so only its growth during this touch counts.
    const int before = clicks;
    input.TouchUp(1);
    runner.RunFrames(2);
    // A hit on "right" or "upper" must not click: only the middle button has a listener, and it
    // must be the topmost hit.
    EXPECT_EQ(clicks - before, !expected.empty() && expected.front() == "button" ? 1 : 0);
  }
}

using Hits = std::vector<std::string>;
const Hits kNothing;

INSTANTIATE_TEST_SUITE_P(
    ElementStates, HitTestStates,
    ::testing::Values(
        HitCase{"Shown", Keep, {{{500, 500}, {"button"}}, {{300, 300}, kNothing}}},
        HitCase{"ScaledToNothing",
                [](SceneObject&, SceneObject& b) {
                  // Shrinks the button to a single point at (500, 500), the very point touched. A
                  // zero scale cannot be inverted, so there is no local point to test.
                  b.transform().SetLocalScale({0, 0, 1});
                },
                {{{500, 500}, kNothing}}},
        HitCase{"FlattenedOnOneAxis",
                [](SceneObject&, SceneObject& b) {
                  // Leaves a line from x 450 to 550 at y 500. The touch is exactly on it and must
                  // still miss.
                  b.transform().SetLocalScale({1, 0, 1});
                },
                {{{500, 500}, kNothing}}},
        // Points under a parent of scale 0 all map onto its origin: nothing in it may be hit,
        // at its centre or anywhere else.
        HitCase{"ParentScaledToNothing",
                [](SceneObject& p, SceneObject&) {
                  p.transform().SetLocalScale({0, 0, 0});
                },
                {{{500, 500}, kNothing}, {{100, 900}, kNothing}, {{600, 500}, kNothing}}},
        HitCase{"ZeroSize",
                [](SceneObject&, SceneObject& b) {
                  // With the left edge inside and the right one outside, a width of 0 leaves no
                  // point that is inside.
                  b.GetComponent<RectTransform>()->SetSizeDelta({0, 0});
                },
                {{{500, 500}, kNothing}}},
        HitCase{"NegativeSize",
                [](SceneObject&, SceneObject& b) {
                  // One negative side is enough to make the rectangle empty, even though the
                  // height is still 50.
                  b.GetComponent<RectTransform>()->SetSizeDelta({-20, 50});
                },
                {{{500, 500}, kNothing}}},
        HitCase{"Mirrored",
                [](SceneObject&, SceneObject& b) {
                  // Flipping about the centred pivot maps 450..550 onto itself, so a negative
                  // scale must not be treated like a negative size.
                  b.transform().SetLocalScale({-1, 1, 1});
                },
                {{{500, 500}, {"button"}}}},
        HitCase{"Inactive",
                [](SceneObject&, SceneObject& b) { b.SetActive(false); },
                {{{500, 500}, kNothing}}},
        HitCase{"ParentInactive",
                [](SceneObject& p, SceneObject&) { p.SetActive(false); },
                {{{500, 500}, kNothing}}},
        HitCase{"GraphicDisabled",
                [](SceneObject&, SceneObject& b) { b.GetComponent<Image>()->SetEnabled(false); },
                {{{500, 500}, kNothing}}},
        // Left and lower edges are inside, right and upper ones are not: a point on an edge
        // two buttons share hits exactly one of them.
        HitCase{"SharedEdges",
                Keep,
                {{{550, 500}, {"right"}},
                 {{500, 550}, {"upper"}},
                 {{450, 450}, {"button"}},
                 {{549.99f, 549.99f}, {"button"}},
                 {{650, 500}, kNothing}}}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::engine::testing
