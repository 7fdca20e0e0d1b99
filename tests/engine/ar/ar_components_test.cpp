/*
 * Drives the AR components with a ScriptedAR in place of a device: a test scripts planes, poses or
 * session states on it, runs a frame where the components need one, and checks the scene. The
 * fixture installs the service first and then builds the root with its managers and camera. The
 * root stands at x = 10, so device coordinates and scene coordinates differ and a missing
 * conversion between them shows. Some effects arrive without a frame, such as session states and
 * detection modes, and those tests check them straight after the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ar/ar_camera_background.h"
#include "engine/ar/ar_camera_manager.h"
#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_raycast_manager.h"
#include "engine/ar/ar_session.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/ar/ar_tracked_plane.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/bitmap.h"
#include "engine/render/mesh_filter.h"
#include "engine/services/scripted_ar.h"

namespace lumora::engine {
namespace {

ARPlane Square(TrackableId id, Vector3 center, float half) {
  ARPlane p;
  p.id = id;
  p.pose = {center, Quaternion::Identity()};
  // The corners are relative to the plane's centre and lie in its own plane: first value along x,
  // second along z.
  p.boundary = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
  return p;
}

// A plane scene's root as content builds it: session, origin with its camera, plane, raycast
// and camera managers on one object, the origin moved off the scene's centre.
class ARSceneTest : public ::testing::Test {
 protected:
  ARSceneTest() {
    // The service has to be in place before the components are added, since they reach it without
    // waiting for a frame: the first test reads the detection mode before it has run one.
    ProvideService<ARService>(world, ar);
    PumpAR(world, *ar);
    root = &world.CreateObject("AR");
    root->transform().SetPosition({10, 0, 0});
    session = &root->AddComponent<ARSession>();
    origin = &root->AddComponent<ARSessionOrigin>();
    origin->camera = &world.CreateObject("AR Camera", root).AddComponent<Camera>();
    planes = &root->AddComponent<ARPlaneManager>();
    raycasts = &root->AddComponent<ARRaycastManager>();
    cameraManager = &root->AddComponent<ARCameraManager>();
    // The counts add up over the whole test and are not reset, so a check sees the total of all
    // changes so far.
    planes->planesChanged.Add([this](const ARPlanesChangedArgs& args) {
      added += args.added.size();
      updated += args.updated.size();
      removed += args.removed.size();
    });
  }

  FrameRunner runner;
  World& world = runner.world();
  std::shared_ptr<ScriptedAR> ar = std::make_shared<ScriptedAR>();
  SceneObject* root = nullptr;
  ARSession* session = nullptr;
  ARSessionOrigin* origin = nullptr;
  ARPlaneManager* planes = nullptr;
  ARRaycastManager* raycasts = nullptr;
  ARCameraManager* cameraManager = nullptr;
  std::size_t added = 0, updated = 0, removed = 0;
};

TEST_F(ARSceneTest, PlaneObjectsFollowThePlatformsPlanes) {
  EXPECT_EQ(ar->planeDetectionMode(), PlaneDetectionMode::Horizontal);
  ar->AddPlane(Square(1, {0, 0, 2}, 1));
  ar->AddPlane(Square(2, {0, 0.75f, 2}, 0.3f));
  runner.RunFrame();
  ASSERT_EQ(planes->trackables().size(), 2u);
  EXPECT_EQ(added, 2u);
  // The pointer is kept across the next frame on purpose: an update must change this same object,
  // not replace it.
  ARTrackedPlane* floor = planes->GetPlane(1);
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->sceneObject().parent(), root);
  EXPECT_EQ(floor->transform().position(), (Vector3{10, 0, 2}));  // in scene space
  // A plane object with a mesh filter takes the boundary's shape: its middle and 4 corners.
  auto& filter = floor->sceneObject().AddComponent<MeshFilter>();

  // The same id makes it an update of plane 1: moved half a metre on and grown from 1 to 1.5 each
  // way.
  ARPlane grown = Square(1, {0, 0, 2.5f}, 1.5f);
  ar->UpdatePlane(grown);
  ar->RemovePlane(2);
  runner.RunFrame();
  EXPECT_EQ(updated, 1u);
  EXPECT_EQ(removed, 1u);
  EXPECT_EQ(floor->boundary(), grown.boundary);
  EXPECT_EQ(floor->transform().position(), (Vector3{10, 0, 2.5f}));
  ASSERT_TRUE(filter.mesh);
  EXPECT_EQ(filter.mesh->data().vertexCount(), 5u);
  // Vertex 0 is the middle, so index 3 is the boundary's third corner, (half, half), laid out as x
  // and z with y at 0.
  EXPECT_EQ(filter.mesh->data().positions[3], (Vector3{1.5f, 0, 1.5f}));
  EXPECT_EQ(planes->GetPlane(2), nullptr);
  EXPECT_EQ(world.FindObject("ARPlane 2"), nullptr);  // destroyed at the end of that frame
}

TEST_F(ARSceneTest, AManagerEnabledLateTakesThePlanesAlreadyFoundAndDisablingStopsDetection) {
  planes->SetEnabled(false);
  EXPECT_EQ(ar->planeDetectionMode(), PlaneDetectionMode::None);
  // Found while the manager is off, so no object may appear for it in this frame.
  ar->AddPlane(Square(1, {0, 0, 2}, 1));
  runner.RunFrame();
  EXPECT_TRUE(planes->trackables().empty());

  // Set while disabled, the field is read when the manager is enabled. On an enabled manager
  // SetDetectionMode passes the new mode on at once.
  planes->requestedDetectionMode = PlaneDetectionMode::Horizontal | PlaneDetectionMode::Vertical;
  planes->SetEnabled(true);
  EXPECT_EQ(ar->planeDetectionMode(), planes->requestedDetectionMode);
  // No frame has run since enabling: the manager takes over the known planes inside SetEnabled and
  // reports them as added.
  EXPECT_EQ(planes->trackables().size(), 1u);
  EXPECT_EQ(added, 1u);
  planes->SetDetectionMode(PlaneDetectionMode::Vertical);
  EXPECT_EQ(ar->planeDetectionMode(), PlaneDetectionMode::Vertical);
}

TEST_F(ARSceneTest, SessionRunsWhileEnabledAndPassesStateChangesOn) {
  std::vector<ARSessionState> seen;
  session->OnStateChanged.Add([&](ARSessionState s) { seen.push_back(s); });
  EXPECT_TRUE(ar->sessionRunning());
  ar->SetState(ARSessionState::CheckingAvailability);
  ar->SetState(ARSessionState::SessionTracking);
  EXPECT_EQ(session->state(), ARSessionState::SessionTracking);
  EXPECT_EQ(seen,
            (std::vector{ARSessionState::CheckingAvailability, ARSessionState::SessionTracking}));
  // Deactivating the object is enough to stop the session; the component itself is not touched.
  root->SetActive(false);
  EXPECT_FALSE(ar->sessionRunning());
}

TEST_F(ARSceneTest, CameraFollowsTheDevicePoseAndRaysHitPlanesInSceneSpace) {
  ar->AddPlane(Square(1, {0, 0, 2}, 1));
  ar->SetCameraPose({{0, 1.5f, 0}, Quaternion::Euler(45, 0, 0)});
  runner.RunFrame();
  // A reference to the live transform, so the last raycast below uses the new pose without
  // fetching it again.
  const Transform& eye = origin->camera->transform();
  EXPECT_NEAR(eye.position().x, 10, 1e-5);
  EXPECT_NEAR(eye.position().y, 1.5f, 1e-5);
  // Looking 45 degrees down from 1.5 m: the floor 1.5 m ahead, 10 m along x in the scene.
  const auto hits = raycasts->Raycast(Ray{eye.position(), eye.forward()});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].pose.position.x, 10, 1e-4);
  EXPECT_NEAR(hits[0].pose.position.z, 1.5f, 1e-4);
  // Down 1.5 m and forward 1.5 m, so the ray is 1.5 * sqrt(2), about 2.12 m long. Its hit at z =
  // 1.5 lies inside the plane, which reaches from z = 1 to z = 3.
  EXPECT_NEAR(hits[0].distance, 1.5f * std::sqrt(2.0f), 1e-4);
  // The screen's centre looks the same way.
  const Camera& camera = *origin->camera;
  const auto centre =
      raycasts->Raycast(Vector2{camera.pixelWidth() * 0.5f, camera.pixelHeight() * 0.5f});
  ASSERT_EQ(centre.size(), 1u);
  EXPECT_NEAR(centre[0].pose.position.z, 1.5f, 1e-3);
  // The platform's plane is 1 m each way: looking further up misses it.
  ar->SetCameraPose({{0, 1.5f, 0}, Quaternion::Euler(20, 0, 0)});
  runner.RunFrame();
  // At 20 degrees the ray meets the floor 1.5 / tan(20°), about 4.1 m ahead, past the plane's edge
  // at 3 m.
  EXPECT_TRUE(raycasts->Raycast(Ray{eye.position(), eye.forward()}).empty());
}

TEST_F(ARSceneTest, CameraManagerAsksForAutoFocusAndReadsTheLight) {
  EXPECT_FALSE(cameraManager->autoFocusEnabled());
  cameraManager->SetAutoFocusRequested(true);
  // The request reaches the service at once, with no frame in between; the light estimate below is
  // read the same way.
  EXPECT_TRUE(ar->autoFocus());
  ar->SetLightEstimate({true, 0.7f, 4000, {0, -1, 0}});
  EXPECT_FLOAT_EQ(cameraManager->lightEstimate().averageBrightness, 0.7f);
}

TEST_F(ARSceneTest, TheCameraPictureStaysInsideTheFarPlaneUnderAScaledOrigin) {
  Camera& camera = *origin->camera;
  camera.sceneObject().AddComponent<ARCameraBackground>();
  const Bitmap picture(16, 9);
  // Handed over by address, so the picture has to outlive the frames run below.
  ar->SetCameraFrame({&picture, 1});
  const float far = camera.farClipPlane;
  const float halfView = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  // The camera is a child of the root and is scaled with it. At 2.5, a picture placed at 0.95 of
  // the far distance in the camera's own units would end up at 2.375 times that distance and be
  // clipped away.
  for (float scale : {0.5f, 1.0f, 2.5f}) {
    root->transform().SetLocalScale({scale, scale, scale});
    runner.RunFrame();
    SceneObject* quad = world.FindObject("AR Camera Background");
    ASSERT_NE(quad, nullptr);
    const Vector3 seen = camera.transform().InverseTransformPoint(quad->transform().position());
    // InverseTransformPoint divides by the scale; multiplying by it again gives a length that can
    // be compared with the far plane.
    const float distance = seen.z * scale;  // in scene units
    EXPECT_NEAR(distance, far * 0.95f, 1e-3f) << scale;
    // The view is 2 * d * tan(fov / 2) high at distance d, so a quad of that height fills it from
    // top to bottom at each scale.
    EXPECT_NEAR(quad->transform().lossyScale().y, 2 * distance * halfView, 1e-3f) << scale;
  }
}

}  // namespace
}  // namespace lumora::engine
