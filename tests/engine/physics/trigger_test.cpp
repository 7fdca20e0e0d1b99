#include <gmock/gmock.h>

#include "physics_fixture.h"

namespace lumora::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A static trigger at the origin and a kinematic sphere that code moves in and out of it.
struct TriggerScene : PhysicsScene {
  TriggerScene() {
    zone = &Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    zone->sceneObject().AddComponent<ContactRecorder>(log);
    mover = &Sphere("mover", {5, 0, 0}, 0.5f, 4);
    mover->sceneObject().AddComponent<Rigidbody>().isKinematic = true;
    mover->sceneObject().AddComponent<ContactRecorder>(log);
    Step();
  }
  void MoveTo(Vector3 p) { mover->transform().SetPosition(p); }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  BoxCollider* zone = nullptr;
  SphereCollider* mover = nullptr;
};

class TriggerTest : public ::testing::Test, public TriggerScene {};

TEST_F(TriggerTest, EnterStayExitReachBothObjectsOnce) {
  EXPECT_THAT(Take(), IsEmpty());
  MoveTo({0.5f, 0, 0});
  Step();
  EXPECT_THAT(Take(), ElementsAre("zone:enter mover", "mover:enter zone"));
  Step();
  EXPECT_THAT(Take(), ElementsAre("zone:stay mover", "mover:stay zone"));
  MoveTo({5, 0, 0});
  Step();
  EXPECT_THAT(Take(), ElementsAre("zone:exit mover", "mover:exit zone"));
  Step(3);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(TriggerTest, LeavingDuringStaySendsOneExit) {
  struct Case {
    const char* what;
    std::function<void(TriggerScene&)> leave;
    std::vector<std::string> exits;  // in the frame of leaving
  };
  const Case cases[] = {
      {"collider disabled",
       [](TriggerScene& t) { t.mover->SetEnabled(false); },
       {"zone:exit mover", "mover:exit zone"}},
      {"object deactivated",
       [](TriggerScene& t) { t.mover->sceneObject().SetActive(false); },
       {"zone:exit mover", "mover:exit zone"}},
      {"trigger disabled",
       [](TriggerScene& t) { t.zone->SetEnabled(false); },
       {"zone:exit mover", "mover:exit zone"}},
      // Destroying waits for the end of the frame, so that frame's step still stays; the dying
      // object's own components are being torn down and hear nothing.
      {"object destroyed",
       [](TriggerScene& t) { t.world.Destroy(t.mover->sceneObject()); },
       {"zone:stay mover", "zone:exit mover"}},
      {"teleported away",
       [](TriggerScene& t) {
         t.MoveTo({50, 0, 0});
       },
       {"zone:exit mover", "mover:exit zone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TriggerScene t;
    t.MoveTo({0, 0, 0});
    t.Step(2);
    t.Take();
    c.leave(t);
    t.Step();
    EXPECT_EQ(t.Take(), c.exits);
    t.Step(3);
    EXPECT_THAT(t.Take(), IsEmpty());
  }
}

TEST_F(TriggerTest, ADynamicBodyTeleportedOutLeavesOnce) {
  SphereCollider& ball = Sphere("ball", {0, 0, 0}, 0.3f);
  Rigidbody& body = ball.sceneObject().AddComponent<Rigidbody>();
  body.useGravity = false;
  Step(2);
  EXPECT_THAT(Take(), ElementsAre("zone:enter ball", "zone:stay ball"));
  ball.transform().SetPosition({0, 30, 0});
  Step();
  EXPECT_THAT(Take(), ElementsAre("zone:exit ball"));
  Step(2);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_NEAR(ball.transform().position().y, 30.0f, 1e-4f);
}

TEST_F(TriggerTest, OverlappingTriggersAreTrackedApart) {
  BoxCollider& second = Box("second", {1.5f, 0, 0}, {2, 2, 2});
  second.isTrigger = true;
  second.sceneObject().AddComponent<ContactRecorder>(log, false);
  zone->sceneObject().GetComponent<ContactRecorder>()->SetEnabled(false);  // still hears
  MoveTo({0.8f, 0, 0});                                                    // inside both
  Step();
  // Each pair tells its older collider first.
  EXPECT_THAT(Take(), ElementsAre("zone:enter mover", "mover:enter zone", "mover:enter second",
                                  "second:enter mover"));
  MoveTo({-0.5f, 0, 0});  // inside the first only
  Step();
  EXPECT_THAT(Take(), ElementsAre("zone:stay mover", "mover:stay zone", "mover:exit second",
                                  "second:exit mover"));
}

TEST_F(TriggerTest, IgnoredLayerPairsAndStaticPairsNeverMeet) {
  physics.IgnoreLayerCollision(0, 4);
  MoveTo({0, 0, 0});
  Step(2);
  EXPECT_THAT(Take(), IsEmpty());
  physics.IgnoreLayerCollision(0, 4, false);
  Step();
  EXPECT_THAT(Take(), ElementsAre("zone:enter mover", "mover:enter zone"));
  // A collider without a body is static: a static trigger does not see it.
  SphereCollider& rock = Sphere("rock", {0, 0, 0});
  rock.sceneObject().AddComponent<ContactRecorder>(log);
  Step();
  EXPECT_THAT(Take(), ElementsAre("zone:stay mover", "mover:stay zone"));
}

TEST_F(TriggerTest, ATriggerCarriedByABodyAddedInCodeMeetsAStaticTrigger) {
  // Set up in code as a camera would be: the collider first, then a kinematic body, each
  // configured after it is added.
  SceneObject& camera = Object("camera", {0, 0, -5});
  BoxCollider& probe = camera.AddComponent<BoxCollider>();
  probe.isTrigger = true;
  probe.size = {0.1f, 0.1f, 4};
  Rigidbody& body = camera.AddComponent<Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  camera.AddComponent<ContactRecorder>(log, false);
  Step(3);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_NEAR(camera.transform().position().z, -5.0f, 1e-6f);  // kinematic: nothing moved it
  camera.transform().SetPosition({0, 0, -2.5f});               // its far end reaches into the zone
  Step();
  EXPECT_THAT(Take(), ElementsAre("zone:enter camera", "camera:enter zone"));
}

TEST_F(TriggerTest, AHandlerThatDisablesTheOtherColliderGetsOneExit) {
  // On entering, the zone switches the mover off: the pair ends inside the enter message.
  class Switch : public Component, public ITriggerHandler {
   public:
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
  };
  zone->sceneObject().AddComponent<Switch>();
  MoveTo({0, 0, 0});
  Step(2);
  EXPECT_THAT(Take(), ElementsAre("zone:enter mover", "zone:exit mover", "mover:exit zone"));
}

TEST(TriggerHandlers, MayChangeTheWorldWhileMessagesAreGoingOut) {
  // The zone's handler does something on entering; whatever it does, nothing is called
  // after its pair ended and every exit is sent once.
  struct Case {
    const char* what;
    std::function<void(Collider& self, Collider& other)> act;
  };
  const Case cases[] = {
      {"disables itself", [](Collider& self, Collider&) { self.SetEnabled(false); }},
      {"deactivates its object",
       [](Collider& self, Collider&) { self.sceneObject().SetActive(false); }},
      {"destroys the other",
       [](Collider& self, Collider& other) { self.world().Destroy(other.sceneObject()); }},
      {"adds a collider where the other is",
       [](Collider& self, Collider& other) {
         SceneObject& o = self.world().CreateObject("added");
         o.transform().SetPosition(other.transform().position());
         o.AddComponent<SphereCollider>().isTrigger = true;
       }},
      {"turns the other's body dynamic",
       [](Collider&, Collider& other) { other.attachedRigidbody()->isKinematic = false; }},
  };
  class Act : public Component, public ITriggerHandler {
   public:
    std::function<void(Collider&, Collider&)> act;
    void OnTriggerEnter(Collider& other) override { act(*GetComponent<Collider>(), other); }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TriggerScene s;
    s.zone->sceneObject().AddComponent<Act>().act = c.act;
    s.MoveTo({0, 0, 0});
    s.Step(4);
    const std::vector<std::string> log = s.Take();
    EXPECT_LE(std::count(log.begin(), log.end(), "zone:exit mover"), 1);
    EXPECT_LE(std::count(log.begin(), log.end(), "mover:exit zone"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "zone:enter mover"), 1);
  }
}

TEST_F(PhysicsTest, CollisionsReportContactsOnBothBodies) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10}).sceneObject().AddComponent<ContactRecorder>(log);
  SphereCollider& ball = Sphere("ball", {0, 0.6f, 0}, 0.5f);
  ball.sceneObject().AddComponent<Rigidbody>();
  ContactRecorder& ballLog = ball.sceneObject().AddComponent<ContactRecorder>(log);
  runner.RunUntil([&] { return !log.empty(); }, 50);
  EXPECT_THAT(log, ElementsAre("floor:hit ball", "ball:hit floor"));
  const Collision& c = ballLog.lastCollision;
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.02f);
  EXPECT_GT(c.relativeVelocity.y, 0.0f);  // the floor comes up at the falling ball
  log.clear();
  ball.transform().SetPosition({0, 5, 0});
  Step();
  EXPECT_THAT(log, ElementsAre("floor:part ball", "ball:part floor"));
}

}  // namespace
}  // namespace lumora::engine::testing
