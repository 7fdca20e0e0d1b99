// Script steps that aim at UI elements, run in-process on a bare world: a canvas and a few
// buttons made here, no module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "apps/lumora/desktop_app.h"
#include "apps/lumora/script.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace lumora::desktop {
namespace {

using ::testing::HasSubstr;

Options Headless() {
  Options options;
  options.headless = true;
  return options;
}

class ScriptUiStepsTest : public ::testing::Test {
 protected:
  ScriptUiStepsTest() {
    world.Global<engine::Screen>() = engine::Screen{1000, 1000, 160};
    canvasObject = &world.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
  }

  // A 200 x 200 element at the middle of the screen; a button (with an image of its own, or
  // with none and its face as a child) that counts its clicks and when the first came.
  engine::SceneObject& AddButton(const std::string& name, bool faceAsChild = false,
                                 engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = world.CreateObject(name, parent ? parent : canvasObject);
    o.AddComponent<engine::RectTransform>().SetSizeDelta({200, 200});
    o.transform().SetPosition({500, 500, 0});
    engine::SceneObject& face = faceAsChild ? world.CreateObject("Face", &o) : o;
    if (faceAsChild) face.AddComponent<engine::RectTransform>().SetSizeDelta({200, 200});
    face.AddComponent<engine::Image>();
    o.AddComponent<engine::Button>().onClick.AddListener([this] {
      if (clicks++ == 0) firstClickAt = world.time().time;
    });
    return o;
  }

  // Runs the script to its end, a frame at a time (two more for the last tap to land); the
  // failure, empty when every step passed.
  std::string Run(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseScript(text, steps, error)) return error;
    ScriptRunner runner(app, std::move(steps));
    for (int frame = 0; frame < 5000 && runner.BeforeFrame(); ++frame) app.Frame();
    app.Frame();
    app.Frame();
    return runner.failure();
  }

  DesktopApp app{Headless()};
  engine::World& world = app.world();
  engine::SceneObject* canvasObject = nullptr;
  int clicks = 0;
  double firstClickAt = -1;
};

TEST_F(ScriptUiStepsTest, WaitVisibleWaitsForAShrunkButtonToGrow) {
  // Scaled to nothing, as at the end of a hide, and shown again a second from now. Its face is
  // a child, so only the scale on the button itself hides it.
  engine::SceneObject& button = AddButton("Grower", true);
  button.transform().SetLocalScale({0, 0, 0});
  engine::DoScale(button.transform(), 1.0f, 0.25f).SetDelay(1.0f);

  EXPECT_THAT(Run("wait-visible Grower 0.5\n"),
              HasSubstr("'Grower' is not visible: its on-screen rectangle is empty"));
  EXPECT_EQ(Run("wait-visible Grower\ntap Grower\n"), "");
  EXPECT_EQ(clicks, 1);
  EXPECT_GE(firstClickAt, 1.0);
}

TEST_F(ScriptUiStepsTest, TapOnAButtonThatIsNotShownFailsNamingIt) {
  struct Case {
    const char* state;
    void (*hide)(engine::SceneObject& button);
    const char* why;
  };
  const Case cases[] = {
      {"zero size",
       [](engine::SceneObject& b) {
         b.GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
       },
       "its on-screen rectangle is empty"},
      {"parent scaled to nothing",
       [](engine::SceneObject& b) {
         b.parent()->transform().SetLocalScale({0, 0, 1});
       },
       "its on-screen rectangle is empty"},
      {"graphic disabled",
       [](engine::SceneObject& b) { b.GetComponent<engine::Image>()->SetEnabled(false); },
       "its graphic is disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    engine::SceneObject& panel = world.CreateObject("Panel", canvasObject);
    panel.AddComponent<engine::RectTransform>().SetSizeDelta({1000, 1000});
    panel.transform().SetPosition({500, 500, 0});
    engine::SceneObject& button = AddButton("Hidden", false, &panel);
    c.hide(button);
    clicks = 0;

    const std::string failure = Run("frames 1\ntap Hidden\n");
    EXPECT_THAT(failure, HasSubstr("line 2 (tap): still waiting after 10 s"));
    EXPECT_THAT(failure, HasSubstr(std::string("'Hidden' is not visible: ") + c.why));
    EXPECT_EQ(clicks, 0);
    world.Destroy(panel);
    app.Frame();
  }
}

}  // namespace
}  // namespace lumora::desktop
