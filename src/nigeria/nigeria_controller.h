#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "src/experience/experience_controller_base.h"
#include "src/framework/data_assets.h"
#include "src/ui/toast_position.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class SceneObject;
class SceneTemplate;
struct ARPlanesChangedArgs;
}  // namespace lumora::engine

namespace lumora {

class ShakuReward;

// The Nigeria experience: in the lesson it guides the user with tips to a floor, places the
// dance challenge where they touch it (or, on a device without AR, at a fixed spot before the
// camera), keeps the dancer turned to the camera and sized to the camera's height, and starts
// the challenge; the challenge's end opens the lens, where head movement makes the reward's
// dancers and music come alive.
class NigeriaController : public ExperienceControllerBase {
 public:
  engine::Ref<engine::SceneTemplate> templateToPlace;
  engine::Ref<StateMachine> shakuStateMachine;
  engine::Ref<State> shakuStartState;
  engine::Ref<State> shakuInitState;
  engine::Ref<State> shakuCompleteState;
  engine::Ref<engine::Camera> arCamera;
  engine::Ref<engine::SceneObject> activePlacement;
  engine::Ref<ShakuReward> shakuReward;
  float scaleLerpTime = 10.0f;
  float rotateLerpTime = 10.0f;
  // Added to the facing yaw: 180 turns content whose front is +z (a model looking along its
  // own forward) to the camera instead of away from it.
  float facingYawOffset = 0.0f;
  float scaleMin = 0.3f;         // apparent size with the camera level with the content
  float scaleMax = 1.8f;         // metres of camera height above the content taken into account
  float scaleCorrection = 1.5f;  // apparent size gained per metre of camera height
  engine::Ref<FloatData> shakuRewardHeadThreshold;  // degrees per frame
  engine::Ref<BoolData> isDancingData;
  float thresholdMultiplierX = 45.0f;
  float thresholdMultiplierY = 30.0f;
  float thresholdMultiplierZ = 15.0f;
  std::string TIP_1_COPY;
  std::string TIP_2_COPY;
  std::string TIP_3_COPY;
  std::string START_COPY;
  float tipDelay = 1.0f;
  // Without AR the challenge stands this far ahead of the camera and this far below it.
  float noARDistance = 2.0f;
  float noARDrop = 1.3f;
  bool lensInit = false;
  bool cameraInit = false;
  engine::Vector3 previousAngle;

  // ---- the rules, as plain functions of their inputs
  // Whether a touch in this phase may place or move the content: only a finger that stays on
  // the screen after its first frame (a touch that ended or was cancelled never places).
  static bool PhasePlaces(engine::TouchPhase phase);
  // The session origin scale that shows the content at its apparent size for a camera
  // `cameraHeight` metres above it; always finite and positive (the apparent size never goes
  // below a hundredth of the authored size, whatever the content sets).
  float TargetScale(float cameraHeight) const;
  // The yaw (degrees about the vertical) of the direction from `camera` to `content`.
  static float FacingYaw(engine::Vector3 camera, engine::Vector3 content);
  // Whether the head turned more than its per-axis threshold between two frames' angles.
  bool HeadTurned(engine::Vector3 previous, engine::Vector3 current) const;

  void OnShakuSStateChange(State* currentState, State* previousState);
  void ReplayExperience();
  void InitChallenge(engine::Vector3 position);
  void UpdateActivePlacement(engine::Vector3 position);
  void UpdateScale();
  void UpdateRotation();
  void ProcessFaceMovement();
  void OnPlanesChanged(const engine::ARPlanesChangedArgs& args);
  void OnCameraStarted();

  void OnEffectBaseAvailable(ExperienceEffectBase* arrived) override;
  void OnEffectBaseDestroy() override;
  void MuteRewardAudio() override;
  void UnmuteRewardAudio() override;

  static void Describe(engine::TypeBuilder<NigeriaController>& t);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool InPlaneScene() const;
  bool InFaceScene() const;
  void HandleTouch();
  void UpdateFaceScene();
  void DestroyPlacement();
  void StopListeningForPlanes();
  void StopListeningForCamera();
  void PlaceBeforeCamera();
  // The camera's and a point's heights in the AR session's own space (real metres, whatever
  // the origin's scale).
  float SessionHeight(engine::Vector3 worldPoint) const;
  // Hides the tip showing, waits tipDelay and shows the tip `key` for `seconds` (0: until
  // hidden).
  engine::Routine RoutineTip(std::string key, ToastPosition position, float seconds);
  engine::Routine RoutineAudioTip();

  engine::EventToken planesToken_{};
  bool listeningForPlanes_ = false;
  int uiFingerId_ = -1;  // the finger that came down on a button, while it lasts
  engine::EventToken cameraToken_{};
  // The content's spot in session space, which the origin keeps in place as it scales.
  engine::Vector3 anchor_;
};

}  // namespace lumora
