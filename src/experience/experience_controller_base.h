#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "src/data/experience_item_data.h"
#include "src/framework/state.h"
#include "src/framework/state_machine.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class ARPlaneManager;
class SceneTemplate;
}  // namespace lumora::engine

namespace lumora {

class CameraRecordButton;
class ExperienceEffectBase;
class FaceController;
class FaceMeshController;

// The root of every experience scene. It runs the experience's own intro -> lesson -> lens
// state machine, loads the camera scene each state needs beside it (none, the lesson's AR
// scene, the lens's AR scene), keeps the visit and lens unlock in the user's progress, and
// reports each stage, plus a heartbeat while the lens runs. Country experiences derive from it
// and add their challenge and reward; an override calls the base unless it means to replace it.
class ExperienceControllerBase : public engine::Component {
 public:
  static constexpr const char* HEARTBEAT_INVOKE = "DispatchHeartbeat";

  engine::Ref<StateMachine> stateMachine;
  engine::Ref<State> introState;
  engine::Ref<State> lessonState;
  engine::Ref<State> lensState;
  engine::Ref<ExperienceItemData> experienceItemData;
  // The lens's record button, for subclasses that point it at their camera.
  engine::Ref<CameraRecordButton> cameraRecordButton;
  engine::Ref<engine::SceneTemplate> arPlaneTemplate;
  engine::Ref<ExperienceEffectBase> effectBase;
  engine::Ref<FaceController> faceController;
  engine::Ref<FaceMeshController> faceMeshController;
  ExperienceType currentType = ExperienceType::None;
  PlaneDetectionMode currentPlaneDetectionMode = PlaneDetectionMode::None;
  float heartbeatPeriod = 15.0f;

  virtual void OnStateChange(State* currentState, State* previousState);
  virtual void StartExperience();
  virtual void StartIntro();
  virtual void StartLesson();
  virtual void StartLens();
  virtual void OnEffectBaseAvailable(ExperienceEffectBase* arrived);
  virtual void OnEffectBaseDestroy();
  virtual void StopExperience() {}
  virtual void MuteRewardAudio() {}
  virtual void UnmuteRewardAudio() {}

  bool IsLensUnlocked() const;
  void LoadARScene(ExperienceType type, PlaneDetectionMode planeDetectionMode);
  void StartExperienceStandAlone();
  void StartExperienceInApp();
  void SetVisited();
  void UnlockLens();
  bool CanAccessUserData() const;
  void DispatchHeartbeat();

  // Stops detecting and hides every tracked plane, once a placement is final.
  static void DisableAllPlaneTrackers(engine::ARPlaneManager* planeManager);

  static void Describe(engine::TypeBuilder<ExperienceControllerBase>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::string LensName() const;
  void StopListeningForEffectBase();
  bool AppInExperience() const;

  engine::EventToken awakeToken_{};
  // The lens began while the app's flow was in the experience (not a scene opened on its own).
  bool lensInAppFlow_ = false;
  bool listeningForAwake_ = false;
  engine::EventToken effectDestroyToken_{};
};

}  // namespace lumora
