/*
 * Turns a stored pose (expression weights, yaw, in or out of view) into face frames, and mirrors
 * it on a small rig of meshes with its own camera. Attach hooks Step into the world's poll stage;
 * the setters only store values, which the next Step applies. The rig is built by the first
 * cameraTexture() call, and until then Step sends out results without drawing. Step and Record
 * both work from units_, yaw_ and the constants below, which keeps the landmarks on the drawn
 * face.
 */
#include "platform/face/simulated_face_tracking.h"

#include <algorithm>
#include <memory>

#include "engine/core/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "platform/face/head_meshes.h"

namespace lumora::platform {

using engine::FaceActionUnit;
using engine::Vector3;

namespace {

// Far below the app's scenes, beyond any of their cameras' far planes.
constexpr Vector3 kRigOrigin{0, -5000, 0};
// Used twice: the rig's camera stands this far back, and Record puts the head's centre at this
// depth in camera space.
constexpr float kCameraDistance = 2.6f;
constexpr float kHeadHeight = 0.06f;  // the head's centre, a little above the picture's middle

// The mean of both sides must pass one half: weights 1.0 and 0.2 give 0.6 and count, while one
// side alone at 1.0 gives exactly 0.5 and does not.
bool ShowsASmile(const std::array<float, engine::kFaceActionUnitCount>& units) {
  const float smile = 0.5f * (units[static_cast<int>(FaceActionUnit::MouthSmileLeft)] +
                              units[static_cast<int>(FaceActionUnit::MouthSmileRight)]);
  return smile > 0.5f;
}

}  // namespace

std::shared_ptr<SimulatedFaceTracking> SimulatedFaceTracking::Attach(engine::World& world) {
  auto face = std::make_shared<SimulatedFaceTracking>(world);
  engine::ProvideService<engine::FaceTracking>(world, face);
  // The hook holds a weak pointer, so it does not keep the tracker alive; once the owners let go,
  // it does nothing.
  world.AddFrameHook(engine::FrameStage::Poll, [weak = std::weak_ptr(face)] {
    if (auto alive = weak.lock()) alive->Step();
  });
  return face;
}

void SimulatedFaceTracking::EnableFeatures(unsigned features, engine::FaceError& error) {
  error.message.clear();
  const unsigned known = engine::kFaceActionUnits | engine::kFaceSmile;
  if (features & ~known) error.message = "unknown recognizer features";
  // Known bits are added even when unknown ones were reported, and earlier bits stay on.
  features_ |= features & known;
}

engine::Ref<engine::Texture> SimulatedFaceTracking::cameraTexture() {
  BuildHead();
  return engine::Ref<engine::Texture>(texture_.Get());
}

void SimulatedFaceTracking::ProcessFrame(const engine::FaceFrame& frame, engine::FaceError& error) {
  error.message.clear();
  // Ids start at 1 and nextFrame_ is the next one to hand out, so after three steps ids 1 to 3
  // pass and 4 does not.
  if (frame.id == 0 || frame.id >= nextFrame_) error.message = "not a frame of this tracker";
}

void SimulatedFaceTracking::SetUnit(FaceActionUnit unit, float weight) {
  const int i = static_cast<int>(unit);
  if (i >= 0 && i < engine::kFaceActionUnitCount) units_[i] = std::clamp(weight, 0.0f, 1.0f);
}

void SimulatedFaceTracking::SetYaw(float degrees) { yaw_ = std::clamp(degrees, -60.0f, 60.0f); }

// Runs once: rig_ guards against a second build.
void SimulatedFaceTracking::BuildHead() {
  if (rig_) return;
  auto& assets = world_.assets();
  auto& texture = assets.Create<engine::RenderTexture>("Face camera");
  texture.SetSize(kImageWidth, kImageHeight);
  texture_ = &texture;
  auto& material = assets.Create<engine::Material>("Simulated head");
  material.shader = "Unlit";

  // Names of their own, so no lookup by name ever finds the rig instead of a scene's object.
  engine::SceneObject& rig = world_.CreateObject("SimulatedFace");
  world_.DontDestroyOnLoad(rig);
  rig.transform().SetPosition(kRigOrigin);
  rig_ = &rig;
  // Makes one drawable child on the face layer and returns its mesh, so the caller can keep the
  // one whose data changes later.
  const auto part = [&](const char* name, engine::SceneObject* parent, engine::MeshData data) {
    engine::SceneObject& object = world_.CreateObject(name, parent);
    object.SetLayer(kLayer);
    auto* mesh =
        static_cast<engine::Mesh*>(assets.Add(std::make_unique<engine::Mesh>(std::move(data))));
    object.AddComponent<engine::MeshFilter>().mesh = mesh;
    object.AddComponent<engine::MeshRenderer>().sharedMaterial = &material;
    return mesh;
  };
  engine::SceneObject& backdrop = world_.CreateObject("SimulatedFaceBackdrop", &rig);
  backdrop.transform().SetLocalPosition({0, 0, 1.6f});
  part("SimulatedFaceWall", &backdrop, head::Backdrop(3.2f, 4.0f));
  // The head hangs under the body, so hiding the body hides both, while turning the head leaves
  // the shoulders still. The backdrop hangs on the rig itself and stays in the picture when the
  // person leaves.
  engine::SceneObject& body = world_.CreateObject("SimulatedFaceBody", &rig);
  body.transform().SetLocalPosition({0, kHeadHeight, 0});
  part("SimulatedFaceShoulders", &body, head::Shoulders());
  body_ = &body;
  engine::SceneObject& headObject = world_.CreateObject("SimulatedFaceHead", &body);
  head_ = &headObject;
  part("SimulatedFaceSkull", &headObject, head::StaticHead());
  featuresMesh_ = part("SimulatedFaceFeatures", &headObject, head::Features({}));
  // Records the neutral weights as drawn, so a pose set before the build differs from them and the
  // next Step redraws the features.
  drawnUnits_ = {};

  engine::SceneObject& eye = world_.CreateObject("SimulatedFaceCamera", &rig);
  eye.transform().SetLocalPosition({0, 0, -kCameraDistance});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.fieldOfView = kFieldOfView;
  camera.nearClipPlane = 0.1f;
  // The wall is the farthest part, 2.6 + 1.6 = 4.2 from the camera, well inside this plane.
  camera.farClipPlane = 10.0f;
  camera.cullingMask = 1 << kLayer;
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = {0.95f, 0.82f, 0.72f, 1};
  camera.targetTexture = &texture;
  camera_ = &camera;
}

engine::FaceRecord SimulatedFaceTracking::Record() const {
  engine::FaceRecord face;
  face.present = true;
  face.actionUnits = units_;
  // The same negated yaw that Step gives the drawn head; the two must change together.
  const engine::Quaternion turn = engine::Quaternion::Euler(0, -yaw_, 0);
  const Vector3 centre{0, kHeadHeight, kCameraDistance};
  face.meshPose = {centre, turn};
  // The pose sits on the face's front, where effects on the face are anchored.
  face.pose = {centre + turn * Vector3{0, 0, -0.44f}, turn};
  const auto points = head::Landmarks(head::Expression::From(units_));
  // Points as the face camera sees them: the same projection the camera draws with.
  const float focal = 0.5f * kImageHeight / std::tan(kFieldOfView * 3.14159265f / 360.0f);
  for (int i = 0; i < engine::kFaceLandmarkCount; ++i) {
    const Vector3 p = centre + turn * points[i];
    // Stored as x, y pairs in pixels from the top left, hence the minus for y. The head's centre
    // (0, 0.06, 2.6) lands at x 240 and y 320 - 879 * 0.06 / 2.6, about 300.
    face.landmarks[2 * i] = 0.5f * kImageWidth + focal * p.x / p.z;
    face.landmarks[2 * i + 1] = 0.5f * kImageHeight - focal * p.y / p.z;
  }
  return face;
}

void SimulatedFaceTracking::Step() {
  // The picture is drawn only while something follows the results (a face scene is loaded).
  if (engine::Camera* camera = camera_.Get()) camera->SetEnabled(OnFrameResult.HasListeners());
  if (rig_ && body_ && head_) {
    head_->transform().SetLocalRotation(engine::Quaternion::Euler(0, -yaw_, 0));
    body_->SetActive(inView_);
    // A turn only rotates the head object; the mesh is rebuilt only when a weight has changed.
    if (drawnUnits_ != units_ && featuresMesh_) {
      featuresMesh_->SetData(head::Features(head::Expression::From(units_)));
      drawnUnits_ = units_;
    }
  }
  engine::FaceFrame frame;
  frame.id = nextFrame_++;
  frame.features = features_;
  frame.recognised = inView_;
  if (inView_) {
    frame.smiling = (features_ & engine::kFaceSmile) && ShowsASmile(units_);
    frame.faces.push_back(Record());
  }
  // Stored before any event goes out, so a listener that calls lastFrame() gets this frame.
  last_ = std::move(frame);
  // wasInView_ starts false and inView_ true, so the first Step reports a found face unless the
  // view was emptied before it.
  if (inView_ != wasInView_) {
    wasInView_ = inView_;
    world_.log().Info(inView_ ? "[Face] a face came into view" : "[Face] the face left the view");
    (inView_ ? OnFaceFound : OnFaceLost).Raise();
  }
  // Goes out on each step, with or without a face, and after the found or lost event.
  OnFrameResult.Raise(*last_);
}

}  // namespace lumora::platform
