#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/render/camera.h"
#include "src/app/app_types.h"
#include "src/carousel/globe.h"
#include "src/carousel/gps_location_helper.h"

namespace lumora {
namespace {

using engine::Quaternion;
using engine::Vector3;
using ::testing::ElementsAre;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct LatLonCase {
  float latitude, longitude;
  Vector3 expected;  // on a sphere of radius 2
};

TEST(GPSLocationHelperTest, LatitudeAndLongitudeLandOnTheSphere) {
  const float d = 2.0f * 0.70710678f;
  const LatLonCase cases[] = {
      {0, 0, {0, 0, 2}},   {90, 0, {0, 2, 0}},   {-90, 0, {0, -2, 0}}, {0, 90, {-2, 0, 0}},
      {0, -90, {2, 0, 0}}, {0, 180, {0, 0, -2}}, {45, 90, {-d, d, 0}}, {-45, -180, {0, -d, -d}},
  };
  for (const LatLonCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.latitude) + ", " + std::to_string(c.longitude));
    ExpectNear(GPSLocationHelper::GetLocalGlobePosition(c.latitude, c.longitude, 2.0f), c.expected);
  }
}

TEST(GPSLocationHelperTest, OrientationStandsOutwardWithUpTowardsTheNorth) {
  // Seoul: 37.57 N, 126.98 E.
  const Quaternion q = GPSLocationHelper::GetLocalOrientation(37.57f, 126.98f);
  const Vector3 p = GPSLocationHelper::GetLocalGlobePosition(37.57f, 126.98f, 1.0f);
  ExpectNear(q * Vector3::Forward(), p);
  // The pin's up leans towards the pole: tilting by latitude keeps it in the meridian plane.
  const Vector3 up = q * Vector3::Up();
  EXPECT_NEAR(Vector3::Dot(up, p), 0.0f, 1e-4f);
  EXPECT_GT(up.y, 0.0f);
}

// The globe at the origin with its pins below it, a camera 10 in front (-z), a one-second
// linear focus and the reset after five seconds; pins sit at 1 + 0.1.
class GlobeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes(registry);
    RegisterAppTypes(registry);
    const auto errors =
        engine::LoadAssets({{"pin.template.json", R"({"address": "templates/pin", "objects": [
            {"id": 1, "name": "PinTemplate", "components": [{"type": "Pin",
              "fields": {"icon": {"object": 2}}}]},
            {"id": 2, "name": "Icon", "parent": 1}]})"}},
                           registry, world.assets());
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto& db = world.assets();
    radius = &db.Create<FloatData>("radius");
    radius->Value = 1.0f;
    pinOffset = &db.Create<FloatData>("offset");
    pinOffset->Value = 0.1f;
    duration = &db.Create<FloatData>("duration");
    duration->Value = 1.0f;
    ease = &db.Create<EaseData>("ease");
    ease->Value = engine::Ease::Linear;
    selection = &db.Create<ExperienceSelectedData>("selected");
    nigeria = Item("nigeria", 9.08f, 8.68f);
    korea = Item("korea", 37.57f, 126.98f);
    brazil = Item("brazil", -15.79f, -47.88f);

    engine::SceneObject& cam = world.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();
  }

  ExperienceItemData* Item(const std::string& name, float latitude, float longitude) {
    auto& item = world.assets().Create<ExperienceItemData>(name);
    item.pinLocation.latitude = latitude;
    item.pinLocation.longitude = longitude;
    return &item;
  }

  Globe& MakeGlobe() {
    engine::SceneObject& object = world.CreateObject("Globe");
    object.SetActive(false);
    engine::SceneObject& pinParent = world.CreateObject("Pins", &object);
    world.CreateObject("Leftover", &pinParent);
    Globe& g = object.AddComponent<Globe>();
    g.pins = &pinParent;
    g.pinTemplate = dynamic_cast<engine::SceneTemplate*>(world.assets().Find("templates/pin"));
    g.radius = radius;
    g.pinOffset = pinOffset;
    g.duration = duration;
    g.ease = ease;
    g.experienceSelectedData = selection;
    g.cameraMain = camera;
    g.OnRotateStartEvent.AddListener([this] { events.push_back("start"); });
    g.OnRotateEndEvent.AddListener([this] { events.push_back("end"); });
    object.SetActive(true);
    return g;
  }

  // How far (degrees) the pin is from the point of the globe nearest the camera.
  float OffCamera(const Pin& pin) const {
    return Vector3::Angle(pin.transform().position(), camera->transform().position());
  }
  // How far the equator point `offset` degrees of longitude short of the pin is from it.
  float IdleOffCamera(const Globe& g, const Pin& pin, float offset = 20.0f) const {
    const Vector3 local =
        GPSLocationHelper::GetLocalGlobePosition(0, pin.data->pinLocation.longitude - offset, 1);
    return Vector3::Angle(g.transform().TransformPoint(local), camera->transform().position());
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::TypeRegistry registry;
  FloatData* radius = nullptr;
  FloatData* pinOffset = nullptr;
  FloatData* duration = nullptr;
  EaseData* ease = nullptr;
  ExperienceSelectedData* selection = nullptr;
  ExperienceItemData* nigeria = nullptr;
  ExperienceItemData* korea = nullptr;
  ExperienceItemData* brazil = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<std::string> events;
};

TEST_F(GlobeTest, PinsAreNumberedInOrderAndReusedForTheSameExperience) {
  Globe& g = MakeGlobe();
  runner.RunFrame();
  EXPECT_TRUE(g.pinsList.empty());  // nothing selected yet; the leftover child is cleared
  EXPECT_EQ(g.pins->childCount(), 0u);

  selection->SetSelected(nigeria);
  selection->SetSelected(korea);
  selection->SetSelected(nigeria);
  selection->SetSelected(nullptr);
  selection->SetSelected(brazil);
  ASSERT_EQ(g.pinsList.size(), 3u);
  std::vector<std::string> names;
  for (const auto& pin : g.pinsList) names.push_back(pin->sceneObject().name());
  EXPECT_THAT(names, ElementsAre("Pin 0", "Pin 1", "Pin 2"));
  EXPECT_EQ(g.pinsList[0]->data.Get(), nigeria);
  EXPECT_EQ(g.pinsList[2]->data.Get(), brazil);
  EXPECT_EQ(g.focusedPin, g.pinsList[2]);
  // Only the selected experience's pin shows.
  EXPECT_FALSE(g.pinsList[0]->sceneObject().activeSelf());
  EXPECT_FALSE(g.pinsList[1]->sceneObject().activeSelf());
  EXPECT_TRUE(g.pinsList[2]->sceneObject().activeSelf());
  selection->SetSelected(korea);
  EXPECT_TRUE(g.pinsList[1]->sceneObject().activeSelf());
  EXPECT_FALSE(g.pinsList[2]->sceneObject().activeSelf());
  EXPECT_TRUE(g.pinsList[0]->icon);  // the template's own references point into the clone
  EXPECT_EQ(g.pinsList[0]->cameraMain.Get(), camera);

  const Pin& pin = *g.pinsList[1];
  ExpectNear(pin.transform().localPosition(),
             GPSLocationHelper::GetLocalGlobePosition(37.57f, 126.98f, 1.1f));
  EXPECT_LT(Quaternion::Angle(pin.transform().localRotation(),
                              GPSLocationHelper::GetLocalOrientation(37.57f, 126.98f)),
            0.01f);
}

TEST_F(GlobeTest, FocusTurnsThePinToTheCameraThenResetsToTheEquatorShortOfIt) {
  selection->SetSelected(korea);
  Globe& g = MakeGlobe();
  runner.RunFrame();  // the globe starts with the current selection
  Pin& pin = *g.pinsList.at(0);
  const float startOff = OffCamera(pin);
  EXPECT_GT(startOff, 45.0f);
  EXPECT_THAT(events, ElementsAre("start"));

  runner.RunFor(0.5);  // halfway through a linear tween, a good part of the way round
  const float halfway = OffCamera(pin);
  EXPECT_LT(halfway, startOff - 20.0f);
  EXPECT_GT(halfway, 5.0f);
  runner.RunFor(0.55);
  EXPECT_LT(OffCamera(pin), 0.5f);
  EXPECT_THAT(events, ElementsAre("start"));

  runner.RunFor(4.8);  // still facing the pin inside the five-second wait
  EXPECT_LT(OffCamera(pin), 0.5f);
  runner.RunFor(0.3);
  EXPECT_GT(OffCamera(pin), 0.5f);  // the reset has begun
  runner.RunFor(1.0);
  EXPECT_LT(IdleOffCamera(g, pin), 0.5f);
  EXPECT_THAT(events, ElementsAre("start", "end"));
  EXPECT_EQ(g.focusedPin.Get(), &pin);

  // Idle: nothing more happens.
  runner.RunFor(7.0);
  EXPECT_LT(IdleOffCamera(g, pin), 0.5f);
  EXPECT_THAT(events, ElementsAre("start", "end"));
}

TEST_F(GlobeTest, ANewSelectionCancelsARunningResetAndTurnsOnFromWhereTheGlobeIs) {
  selection->SetSelected(nigeria);
  Globe& g = MakeGlobe();
  runner.RunFor(1.1 + 5.0 + 0.4);  // focus, wait, and into the reset
  ASSERT_THAT(events, ElementsAre("start"));
  const Quaternion midReset = g.transform().rotation();

  selection->SetSelected(brazil);
  runner.RunFrame();
  // It carries on from the pose the reset had reached, with no jump.
  EXPECT_LT(Quaternion::Angle(g.transform().rotation(), midReset), 5.0f);
  runner.RunFor(1.0);
  EXPECT_LT(OffCamera(*g.pinsList.at(1)), 0.5f);
  EXPECT_THAT(events, ElementsAre("start", "start"));  // the killed reset never ends

  // A focus cancelled by a focus: the second one's idle timer is the only one left.
  selection->SetSelected(korea);
  runner.RunFor(0.3);
  selection->SetSelected(nigeria);
  runner.RunFor(1.05);
  EXPECT_LT(OffCamera(*g.pinsList.at(0)), 0.5f);
  runner.RunFor(5.0 + 1.1);
  EXPECT_LT(IdleOffCamera(g, *g.pinsList.at(0)), 0.5f);
  EXPECT_THAT(events, ElementsAre("start", "start", "start", "start", "end"));
}

TEST_F(GlobeTest, AForcedFocusTurnsAtOnceWithoutEventsOrIdleTimer) {
  Globe& g = MakeGlobe();
  selection->SetSelected(brazil);
  runner.RunFor(0.2);
  events.clear();
  g.FocusOnPin(g.pinsList.at(0), true);
  EXPECT_LT(OffCamera(*g.pinsList.at(0)), 0.5f);
  runner.RunFor(8.0);  // neither the killed tween nor a reset moves it
  EXPECT_LT(OffCamera(*g.pinsList.at(0)), 0.5f);
  EXPECT_TRUE(events.empty());
}

TEST_F(GlobeTest, AGlobeAwayFromTheOriginStillFacesItsPinsToTheCamera) {
  camera->transform().SetPosition({3, 1, -8});
  Globe& g = MakeGlobe();
  g.transform().SetPosition({1, -2, 4});
  selection->SetSelected(korea);
  runner.RunFor(1.1);
  const Pin& pin = *g.pinsList.at(0);
  const Vector3 c = g.transform().position();
  EXPECT_LT(Vector3::Angle(pin.transform().position() - c, camera->transform().position() - c),
            0.5f);
}

}  // namespace
}  // namespace lumora
