#pragma once

#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  static void Describe(TypeBuilder<AnimatorParameter>& t);
};

// If/IfNot test a bool or a trigger; Greater/Less a float or an int; Equals/NotEqual an int.
struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  // Whether the mode can test a parameter of this type.
  bool Fits(AnimatorParameterType type) const;
  static void Describe(TypeBuilder<AnimatorCondition>& t);
};

// A move to `destination` when every condition holds (and, with an exit time, once the state
// has played that far: at each loop for an exit time below 1). It cross-fades over
// `duration` seconds and starts the destination at the normalized time `offset`. A transition
// needs an exit time or at least one condition.
struct AnimatorTransition {
  std::string destination;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0.25f;
  float offset = 0;
  bool canTransitionToSelf = false;  // any-state transitions only
  std::vector<AnimatorCondition> conditions;
  // A transition with neither an exit time nor a condition would fire every frame: it never
  // does.
  bool CanFire() const { return hasExitTime || !conditions.empty(); }
  static void Describe(TypeBuilder<AnimatorTransition>& t);
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;  // none: the state holds still for one second
  float speed = 1;
  bool loop = true;
  std::vector<AnimatorTransition> transitions;
  static void Describe(TypeBuilder<AnimatorState>& t);
};

// A layer's states; from the second layer on its pose is mixed over the ones below by
// `weight`.
struct AnimatorLayer {
  std::string name;
  float weight = 1;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
  static void Describe(TypeBuilder<AnimatorLayer>& t);
};

// States and transitions that an Animator runs, shared by every animator that uses it.
class AnimatorController : public DataAsset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // What is wrong with the graph (a transition to an unknown state, a parameter of the wrong
  // kind), one line each; empty when it is sound.
  std::vector<std::string> Problems() const;
  const AnimatorParameter* FindParameter(std::string_view name) const;

  void OnEnable() override;
  static void Describe(TypeBuilder<AnimatorController>& t);
};

}  // namespace lumora::engine
