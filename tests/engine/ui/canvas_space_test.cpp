// Screen-space canvases cover the screen whatever their parents' transforms; world-space ones
// are placed by their parents.
#include <gmock/gmock.h>

#include "ui_fixture.h"

namespace lumora::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The screen rectangle (lower left, upper right) a UI element covers.
struct ScreenBox {
  Vector2 min, max;
};

ScreenBox BoxOf(const RectTransform& rect) {
  const Rect r = rect.rect();
  const Transform& t = rect.transform();
  const Vector3 a = t.TransformPoint({r.x, r.y, 0});
  const Vector3 b = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

void ExpectBox(const RectTransform& rect, ScreenBox expected, const std::string& label) {
  const ScreenBox box = BoxOf(rect);
  EXPECT_NEAR(box.min.x, expected.min.x, 0.01f) << label;
  EXPECT_NEAR(box.min.y, expected.min.y, 0.01f) << label;
  EXPECT_NEAR(box.max.x, expected.max.x, 0.01f) << label;
  EXPECT_NEAR(box.max.y, expected.max.y, 0.01f) << label;
}

struct ParentPose {
  Vector3 position;
  Vector3 euler;
  Vector3 scale{1, 1, 1};
};

// A chain of parents with these poses, the last one returned (null for none).
SceneObject* ParentChain(World& world, const std::vector<ParentPose>& poses) {
  SceneObject* parent = nullptr;
  for (const ParentPose& pose : poses) {
    SceneObject& o = world.CreateObject("parent", parent);
    o.transform().SetLocalPosition(pose.position);
    o.transform().SetLocalEulerAngles(pose.euler);
    o.transform().SetLocalScale(pose.scale);
    parent = &o;
  }
  return parent;
}

// On the fixture's 1000 x 1000 screen, a canvas at scale 2 under the given parents, holding a
// button in its top right corner (120 x 60 canvas units, 10 in from both edges) and a panel
// centred 50 units left of the middle with an icon in its lower left corner.
class CanvasSpaceTest : public UiTest {
 protected:
  void Build(SceneObject* parent, RenderMode mode) {
    SceneObject& object = world.CreateObject("Placed canvas", parent);
    object.SetActive(false);
    CanvasScaler& scaler = object.AddComponent<CanvasScaler>();
    scaler.scaleFactor = 2.0f;
    canvas = &object.AddComponent<Canvas>();
    canvas->renderMode = mode;
    object.SetActive(true);

    button = &AddRect("button", object, {1, 1}, {120, 60});
    button->SetAnchoredPosition({-10, -10});
    button->sceneObject().AddComponent<PointerRecorder>(log);
    panel = &AddRect("panel", object, {0.5f, 0.5f}, {200, 100});
    panel->SetPivot({0.5f, 0.5f});
    panel->SetAnchoredPosition({-50, 0});
    icon = &AddRect("icon", panel->sceneObject(), {0, 0}, {20, 20});
    runner.RunFrame();
  }

  // An image anchored (and pivoted) at `corner` of its parent.
  RectTransform& AddRect(const std::string& name, SceneObject& parent, Vector2 corner,
                         Vector2 size) {
    SceneObject& o = world.CreateObject(name, &parent);
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(corner, corner);
    rt.SetPivot(corner);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({0, 0});
    o.AddComponent<Image>();
    return rt;
  }

  std::vector<std::string> HitsAt(Vector2 p) const {
    std::vector<std::string> names;
    for (const RaycastResult& r : events.RaycastAll(p)) names.push_back(r.object->name());
    return names;
  }

  RectTransform* button = nullptr;
  RectTransform* panel = nullptr;
  RectTransform* icon = nullptr;
};

// Where the elements land on the 1000 x 1000 screen at scale 2.
constexpr ScreenBox kButton{{740, 860}, {980, 980}};
constexpr ScreenBox kPanel{{200, 400}, {600, 600}};
constexpr ScreenBox kIcon{{200, 400}, {240, 440}};

struct ParentCase {
  const char* name;
  std::vector<ParentPose> parents;
};

const std::vector<ParentCase>& ParentCases() {
  static const std::vector<ParentCase> cases = {
      {"none", {}},
      {"moved", {{{300, -200, 5}, {}}}},
      {"turned about the view", {{{}, {0, 0, 90}}}},
      {"turned in depth", {{{0, 0, 2}, {30, 60, 0}}}},
      {"scaled unevenly", {{{}, {}, {0.5f, 3, 2}}}},
      {"nested", {{{1, 2, 3}, {0, 45, 0}, {2, 2, 2}}, {{-4, 0, 0}, {10, 0, 20}, {0.3f, 1, 1}}}},
  };
  return cases;
}

TEST_F(CanvasSpaceTest, ScreenCanvasChildrenLandOnTheSameScreenRectanglesWhateverTheParents) {
  for (const RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera}) {
    for (const ParentCase& c : ParentCases()) {
      SCOPED_TRACE(std::string(c.name) + (mode == RenderMode::ScreenSpaceCamera ? " camera" : ""));
      SceneObject* parent = ParentChain(world, c.parents);
      Build(parent, mode);
      ExpectBox(*button, kButton, "button");
      ExpectBox(*panel, kPanel, "panel");
      ExpectBox(*icon, kIcon, "icon");
      EXPECT_EQ(canvas->transform().rotation(), Quaternion::Identity());

      // Hit at the same points: the icon over its panel, the button's corners, nothing
      // just outside them.
      EXPECT_THAT(HitsAt({210, 410}), ElementsAre("icon", "panel"));
      EXPECT_THAT(HitsAt({590, 590}), ElementsAre("panel"));
      EXPECT_THAT(HitsAt({745, 865}), ElementsAre("button"));
      EXPECT_THAT(HitsAt({975, 975}), ElementsAre("button"));
      EXPECT_THAT(HitsAt({735, 900}), IsEmpty());
      EXPECT_THAT(HitsAt({900, 985}), IsEmpty());
      Tap({800, 900});
      EXPECT_THAT(log, ElementsAre("button.down", "button.up", "button.click"));
      log.clear();
      input.MouseMove({220, 420});
      runner.RunFrame();
      EXPECT_TRUE(events.IsPointerOverUI(0));

      // The parents moving on does not move the canvas.
      if (parent) {
        parent->transform().Translate({40, 70, 0}, true);
        parent->transform().Rotate({0, 0, 33});
        runner.RunFrame();
        ExpectBox(*button, kButton, "button after the parent moved");
        EXPECT_THAT(HitsAt({975, 975}), ElementsAre("button"));
      }
      world.Destroy(parent ? parent->root() : canvas->sceneObject());
      runner.RunFrame();
    }
  }
}

TEST_F(CanvasSpaceTest, WorldCanvasFollowsItsParents) {
  SceneObject* parent = ParentChain(world, {{{300, -200, 0}, {}, {2, 2, 2}}});
  Build(parent, RenderMode::WorldSpace);
  const ScreenBox before = BoxOf(*button);
  parent->transform().Translate({100, 0, 0}, true);
  const ScreenBox after = BoxOf(*button);
  EXPECT_NEAR(after.min.x - before.min.x, 100, 0.01f);
  EXPECT_NEAR(after.max.y - before.max.y, 0, 0.01f);
  // Twice the parent's scale: the 120 x 60 button is 240 x 120 world units.
  EXPECT_NEAR(after.max.x - after.min.x, 240, 0.01f);
  EXPECT_NEAR(after.max.y - after.min.y, 120, 0.01f);
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  const ScreenBox turned = BoxOf(*button);
  EXPECT_NEAR(turned.max.x - turned.min.x, 120, 0.01f);
  EXPECT_NEAR(turned.max.y - turned.min.y, 240, 0.01f);
}

TEST_F(CanvasSpaceTest, ScreenCanvasMovedUnderParentsOrIntoTheSceneAndBackStaysOnTheScreen) {
  Build(nullptr, RenderMode::ScreenSpaceOverlay);
  SceneObject* parent = ParentChain(world, {{{50, 60, 0}, {0, 0, 45}, {3, 0.5f, 1}}});
  for (const bool stays : {true, false}) {
    const std::string how = stays ? "world position stays" : "local values stay";
    canvas->sceneObject().SetParent(parent, stays);
    runner.RunFrame();
    ExpectBox(*button, kButton, how + ", under the parent");
    canvas->sceneObject().SetParent(nullptr, stays);
    runner.RunFrame();
    ExpectBox(*button, kButton, how + ", back at the root");
  }

  // Hung in the scene it is placed by the parent; back in screen space it is laid out again.
  canvas->sceneObject().SetParent(parent, false);
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->transform().SetLocalPosition({1, 2, 0});
  canvas->transform().SetLocalScale({1, 1, 1});
  runner.RunFrame();
  const Vector3 hung = canvas->transform().position();
  const Vector3 placed = parent->transform().TransformPoint({1, 2, 0});
  EXPECT_NEAR(hung.x, placed.x, 0.01f);
  EXPECT_NEAR(hung.y, placed.y, 0.01f);
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  runner.RunFrame();
  ExpectBox(*button, kButton, "back in screen space");
  EXPECT_THAT(HitsAt({975, 975}), ElementsAre("button"));

  // Without its canvas the object is placed by its parents again.
  SceneObject& object = canvas->sceneObject();
  world.Destroy(*canvas);
  runner.RunFrame();
  const Vector3 kept = object.transform().localPosition();
  const Vector3 there = parent->transform().TransformPoint(kept);
  EXPECT_NEAR(object.transform().position().x, there.x, 0.01f);
  EXPECT_NEAR(object.transform().position().y, there.y, 0.01f);
}

}  // namespace
}  // namespace lumora::engine::testing
