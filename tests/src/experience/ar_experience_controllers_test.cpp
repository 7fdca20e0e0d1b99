/*
 * Drives three experience controllers through simulated frames: one without AR, a generic one that
 * takes up a tracker scene, and one that places an object by touch and draws ribbons with it. The
 * shared fixture supplies the app, a scripted floor and a movable camera; a test then changes
 * state, touch or pose and runs frames so that the controller can react. AR parts exist only once
 * the lesson state has loaded the plane-tracker scene, so the touch tests enter the lesson first.
 * What a finger does depends on where the camera points: over the floor it places or moves the
 * object, over empty space it draws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/input/input.h"
#include "src/app/app_types.h"
#include "src/experience/experience_controller2.h"
#include "src/experience/experience_controller_no_ar.h"
#include "src/experience/generic_experience_controller.h"
#include "src/experience/ribbons_controller.h"
#include "tests/src/experience/experience_app_rig.h"

namespace lumora {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// The app's registry with a 4 m floor in the simulated room; the AR camera starts 1 m up,
// looking straight down at it.
class ARControllersTest : public testing::ExperienceAppRig {
 protected:
  ARControllersTest() {
    engine::ARPlane floor;
    floor.id = 1;
    floor.boundary = {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
    ar->AddPlane(floor);
    LookDown();
  }
  void LookDown() { Look(90); }
  void LookAtTheSky() { Look(-60); }
  // The AR camera follows the device in the rig's own update, which may come after the
  // controller's in a frame: it is moved at once here.
  void Look(float pitch) {
    // Pitch turns about the x axis from a point 1 m above the floor: 90 looks straight down, 0 is
    // level and -60 points above the horizon, where a ray meets no plane.
    ar->SetCameraPose({{0, 1, 0}, Quaternion::Euler(pitch, 0, 0)});
    // The session origin arrives with the plane-tracker scene. The fixture's constructor calls
    // this before that scene is loaded, so finding none is normal and just the pose is stored.
    if (auto* origin = world.FindObjectOfType<engine::ARSessionOrigin>()) origin->SyncCamera();
  }
  // Into the lesson, with its plane-tracker scene loaded and taken up.
  template <class Controller>
  Controller& StartInLesson() {
    // Passing false leaves out the second scene, so the controller begins in the intro. The change
    // to the lesson then starts the scene load, and Settle gives it time to finish before the
    // controller is handed back.
    Controller& started = StartController<Controller>(false);
    machine->ChangeToState(lesson);
    Settle();
    return started;
  }
};

TEST_F(ARControllersTest, NoARStartRecordsTheVisitAndAlwaysEntersTheIntro) {
  class Counting : public ExperienceControllerNoAR {
   public:
    int intros = 0;
    void StartIntro() override { ++intros; }
  };
  data->userData->UnlockLens(testing::kSlot);  // a lens never makes a non-AR scene skip ahead
  // Together with the unlocked lens, this second scene makes the conditions under which an AR
  // controller would start in the lens. The intro expected below therefore comes from the
  // controller type, not from the set-up.
  world.LoadSceneAsync("scenes/Host");
  runner.RunFrame();
  SceneObject& root = world.CreateObject("Experience");
  // The object stays inactive until its fields are set, since activation wakes the component and
  // it then needs its machine, state and item.
  root.SetActive(false);
  auto& controller = root.AddComponent<Counting>();
  controller.stateMachine = machine;
  controller.introState = intro;
  controller.experienceItemData = item;
  root.SetActive(true);
  runner.RunFrame();
  EXPECT_EQ(machine->GetCurrentState(), intro);
  EXPECT_EQ(controller.intros, 1);
  EXPECT_EQ(Count("Lens Started"), 1);
  EXPECT_TRUE(data->userData->IsVisited(testing::kSlot));
  EXPECT_TRUE(scenes->loadedScenes.size() <= 1u) << "no tracker scene";

  // Entering the intro again has to call the hook again, so the count goes from 1 to 2 although
  // the controller started just once.
  machine->ChangeToState(lesson);
  machine->ChangeToState(intro);
  EXPECT_EQ(controller.intros, 2);
}

TEST_F(ARControllersTest, GenericControllerTakesUpTheRigOnceAndForwardsPlaneChanges) {
  int ready = 0;
  std::vector<std::size_t> added;
  auto& controller = StartController<GenericExperienceController>(false);
  // Subscribing after the start is early enough, because the rig cannot be ready before the lesson
  // loads its scene.
  controller.OnARReady.Add([&] { ++ready; });
  controller.OnARPlaneManagerEvent.Add(
      [&](const engine::ARPlanesChangedArgs& args) { added.push_back(args.added.size()); });
  Settle();
  EXPECT_EQ(ready, 0) << "no tracker scene in the intro";

  machine->ChangeToState(lesson);
  Settle();
  EXPECT_EQ(ready, 1);
  ASSERT_TRUE(controller.isInitialised);
  ASSERT_TRUE(controller.arSessionOrigin);
  EXPECT_EQ(controller.arCamera.Get(), controller.arSessionOrigin->camera.Get());
  ASSERT_TRUE(controller.arPlaneManager);
  engine::ARPlane table;
  // A second plane with its own id: a 0.8 m square, 0.7 m up and 1 m ahead.
  table.id = 2;
  table.pose.position = {0, 0.7f, 1};
  table.boundary = {{-0.4f, -0.4f}, {-0.4f, 0.4f}, {0.4f, 0.4f}, {0.4f, -0.4f}};
  ar->AddPlane(table);
  runner.RunFrames(2);
  ASSERT_FALSE(added.empty());
  // Looks at the latest event alone, because the floor may have raised one of its own earlier. One
  // added plane means that the table is reported by itself, not the whole set again.
  EXPECT_EQ(added.back(), 1u);

  // The lesson had asked for horizontal detection; stopping must reach the AR service itself, not
  // just the controller's own fields.
  controller.StopPlaneTracking();
  EXPECT_EQ(ar->planeDetectionMode(), PlaneDetectionMode::None);

  // The rig leaves with its scene; a replay takes up the next one afresh.
  machine->ChangeToState(intro);
  Settle();
  EXPECT_FALSE(controller.isInitialised);
  EXPECT_FALSE(controller.arCamera);
  machine->ChangeToState(lesson);
  Settle();
  EXPECT_EQ(ready, 2);
}

// Tap-to-place with ribbons, driven by one finger.
class ExperienceController2Test : public ARControllersTest {
 protected:
  ExperienceController2Test() {
    // Types have to be registered before the assets load, because the template names
    // RibbonsController as text and the loader looks it up in this registry.
    engine::RegisterEngineTypes(registry);
    RegisterAppTypes(registry);
    // The ribbons sit on a child of the pin, so the controller has to search below the placed
    // object to find them.
    const auto errors = engine::LoadAssets({{"pin.template.json", R"({"address": "pin", "objects": [
           {"id": 1, "name": "Pin", "components": []},
           {"id": 2, "name": "Ribbons", "parent": 1, "components": [{"type": "RibbonsController"}]}]})"}},
                                           registry, world.assets());
    // The message is evaluated only if the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    controller = &StartInLesson<ExperienceController2>();
    controller->templateToPlace = dynamic_cast<engine::SceneTemplate*>(world.assets().Find("pin"));
  }
  engine::Input& input() { return world.Global<engine::Input>(); }
  // Each touch helper makes one input change and then runs at least one frame, so that the
  // controller sees touch, move and lift separately. Two changes without a frame between them
  // could hide a phase.
  void Down(Vector2 at) {
    input().TouchDown(0, at);
    runner.RunFrame();
  }
  void Drag(Vector2 to) {
    input().TouchMove(0, to);
    runner.RunFrame();
  }
  void Lift() {
    input().TouchUp(0);
    runner.RunFrames(2);
  }
  // Every stroke is a child of the ribbons object, so the child count is the number of strokes.
  // Before a placement there is no ribbons controller and the count is 0.
  int Strokes() const {
    return controller->ribbonsController
               ? static_cast<int>(controller->ribbonsController->sceneObject().childCount())
               : 0;
  }

  engine::TypeRegistry registry;
  ExperienceController2* controller = nullptr;
  const Vector2 centre{540, 960};
};

TEST_F(ExperienceController2Test, ADragOnTheFloorPlacesOnceAndMovesThePlacement) {
  Down(centre);
  EXPECT_FALSE(controller->activePlacement) << "a touch that has only begun places nothing";
  // The finger has not changed position, yet this counts as a move, and a move is what places the
  // object.
  Drag(centre);
  ASSERT_TRUE(controller->activePlacement);
  SceneObject* placed = controller->activePlacement.Get();
  EXPECT_NEAR(placed->transform().position().y, 0.0f, 1e-4f);
  EXPECT_TRUE(controller->ribbonsController) << "the placed object's ribbons are taken";
  // 160 pixels to the right on the same floor: the existing object slides along x and no second
  // one is made, hence the pointer comparison.
  Drag({700, 960});
  EXPECT_EQ(controller->activePlacement.Get(), placed);
  EXPECT_GT(placed->transform().position().x, 0.05f);
  Lift();
  EXPECT_EQ(Strokes(), 0);
}

TEST_F(ExperienceController2Test, ADragOffEverySurfaceDrawsARibbonUntilTheFingerLifts) {
  Down(centre);
  // Turning the camera rather than the finger takes the floor away from under the touch.
  LookAtTheSky();
  Drag(centre);
  EXPECT_FALSE(controller->activePlacement) << "nothing placed, nothing to draw with";
  Lift();

  LookDown();
  Down(centre);
  Drag(centre);
  ASSERT_TRUE(controller->activePlacement);
  // A copy taken before the stroke, to compare with the position after the finger has come back
  // over the floor.
  const Vector3 placedAt = controller->activePlacement->transform().position();
  LookAtTheSky();
  Drag({500, 900});
  ASSERT_TRUE(controller->ribbonsController->isDrawing());
  // Four moves, at x = 520, 580, 640 and 700, each with its own frame. The stroke must hold at
  // least four points afterwards; the exact number is left open.
  for (int x = 520; x <= 700; x += 60) Drag({static_cast<float>(x), 900});
  LookDown();
  Drag(centre);  // over the floor again: a stroke in progress does not move the placement
  EXPECT_EQ(controller->activePlacement->transform().position(), placedAt);
  EXPECT_GE(controller->ribbonsController->currentStroke->positionCount(), 4);
  Lift();
  EXPECT_FALSE(controller->ribbonsController->isDrawing());
  EXPECT_EQ(Strokes(), 1);
}

TEST_F(ExperienceController2Test, DestroyingTheControllerRemovesThePlacement) {
  Down(centre);
  Drag(centre);
  ASSERT_TRUE(controller->activePlacement);
  // A separate reference, because the controller and its own field are gone when the result is
  // checked. It turns false once the placed object is destroyed.
  const engine::Ref<SceneObject> placed = controller->activePlacement;
  world.Destroy(controller->sceneObject());
  runner.RunFrame();
  EXPECT_FALSE(placed);
}

}  // namespace
}  // namespace lumora
