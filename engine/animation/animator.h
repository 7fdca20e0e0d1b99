#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

struct AnimatorStateInfo {
  std::string name;          // empty when there is no such state (no controller, no transition)
  float normalizedTime = 0;  // keeps growing past 1: its whole part counts the loops
  float length = 0;          // seconds of the state's clip
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

// Plays the states of a controller on the objects below its own: once per frame, after
// Update and before LateUpdate, it advances every layer by the frame's delta times `speed`,
// takes the transitions whose conditions hold, fires the events its playback passes and sets
// the animated values. Paths in clips are names below this object ("Hips/Spine").
class Animator : public Component {
 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  Ref<AnimatorController> controller;
  float speed = 1;
  // Every event the playback passes, after the authored method was called.
  Event<const AnimationEvent&> OnAnimationEvent;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  bool GetBool(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;

  // Jumps to the state now, ending any transition. kKeepTime keeps the time when the state
  // is already playing and starts it from 0 otherwise.
  void Play(const std::string& state, int layer = 0, float normalizedTime = kKeepTime);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // The share of the next state in a layer's cross-fade (0 when there is none).
  float TransitionWeight(int layer) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  int layerCount() const { return static_cast<int>(layers_.size()); }

  // One animation step of `deltaTime` scaled seconds; the frame calls it.
  void Step(float deltaTime);
  // Finds the animated objects again (after objects below were added or renamed).
  void Rebind();

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Animator>& t);

 private:
  struct Playback {
    int state = -1;
    float time = 0;  // seconds into the clip, not wrapped
  };
  struct LayerRun {
    Playback current;
    Playback next;
    bool inTransition = false;
    float transitionTime = 0;
    float transitionDuration = 0;
    float weight = 1;
  };
  struct Parameter {
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  enum class SlotKind {
    Position,
    Rotation,
    Scale,
    PositionAxis,
    EulerAxis,
    ScaleAxis,
    Active,
    MaterialFloat,
    MaterialColor,
    Alpha,
    GraphicColor,
    Fill,
  };
  struct Slot {
    Ref<SceneObject> object;
    Ref<Component> component;
    SlotKind kind;
    int axis = 0;
    std::string name;
    int width = 1;
  };
  struct ClipBinding {
    std::vector<int> trackSlots;  // -1: the target is missing
    std::vector<int> curveSlots;
  };

  // Content calls Play with a state name only.
  void PlayAuthored(const std::string& state) { Play(state); }
  bool Prepare();
  // The prepared controller while it is the one set and alive; null otherwise.
  const AnimatorController* Live() const;
  const AnimatorState* StateOf(int layer, int state) const;
  int FindState(int layer, std::string_view name) const;
  float LengthOf(const AnimatorState* state) const;
  float Normalized(int layer, const Playback& p) const;
  Parameter* FindParameter(const std::string& name, AnimatorParameterType type, const char* what);
  const Parameter* FindParameter(const std::string& name) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  const AnimatorTransition* ChooseTransition(int layer, float n0, float n1) const;
  void StartTransition(int layer, const AnimatorTransition& t);
  void Advance(int layer, Playback& p, float delta);
  // Queues the events playback passed in [t0, t1); DeliverEvents calls them.
  void FireEvents(const AnimatorState& state, float t0, float t1);
  void DeliverEvents();
  const ClipBinding& BindingFor(const AnimationClip& clip);
  int SlotFor(const std::string& path, SlotKind kind, int axis, const std::string& name);
  int SlotForCurve(const ClipCurve& curve);
  void AccumulateClip(const AnimationClip& clip, float time, float weight);
  void ApplyPose();
  void ReadSlot(const Slot& slot, float* out) const;
  void WriteSlot(const Slot& slot, const float* value);

  const AnimatorController* prepared_ = nullptr;
  std::uint64_t preparedId_ = 0;
  std::vector<AnimationEvent> dueEvents_;
  std::vector<LayerRun> layers_;
  std::unordered_map<std::string, Parameter> parameters_;
  std::vector<Slot> slots_;
  std::unordered_map<std::string, int> slotIndex_;
  // By the clip's instance id, which no later clip reuses.
  std::unordered_map<std::uint64_t, ClipBinding> bindings_;
  // Scratch of the pose step, kept to avoid allocating each frame: four numbers a slot.
  std::vector<float> layerValues_, layerWeights_, poseValues_;
  std::vector<char> poseSet_;
};

}  // namespace lumora::engine
