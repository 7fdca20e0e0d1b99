/*
 * Checks an animator controller's data for broken references and registers its types' fields with
 * the type builder. When a controller is enabled, it walks its layers, states and transitions,
 * collects a readable message for each inconsistency and logs them as errors. The check changes no
 * data and rejects nothing, so a controller with problems is still enabled. Names link the parts:
 * transitions refer to states of their own layer, conditions to parameters shared by the whole
 * controller.
 */
#include "engine/animation/animator_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"

namespace lumora::engine {

// Scans in list order, so the first of several equal names wins; null means no match. The result
// points into the parameters vector and dangles once that vector reallocates.
const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
  for (const AnimatorParameter& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Says whether this condition's mode can test a parameter of the given type. Greater fits a Float
// or an Int, but Equals on a Float gives false, as equality is for Int alone.
bool AnimatorCondition::Fits(AnimatorParameterType type) const {
  using M = AnimatorConditionMode;
  using T = AnimatorParameterType;
  switch (mode) {
    case M::If:
    case M::IfNot:
      return type == T::Bool || type == T::Trigger;
    case M::Greater:
    case M::Less:
      return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual:
      return type == T::Int;
  }
  // Every listed mode returns above, so only a mode value outside those cases gets here, and it
  // fits no type.
  return false;
}

// Gathers all findings instead of stopping at the first; an empty result means none of these
// checks failed.
std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> problems;
  for (const AnimatorLayer& layer : layers) {
    const std::string where = "layer '" + layer.name + "'";
    if (layer.states.empty()) problems.push_back(where + " has no states");
    auto hasState = [&](const std::string& name) {
      for (const AnimatorState& s : layer.states) {
        if (s.name == name) return true;
      }
      return false;
    };
    // An empty default state name is accepted; only a name that matches no state is reported.
    if (!layer.defaultState.empty() && !hasState(layer.defaultState)) {
      problems.push_back(where + ": no default state '" + layer.defaultState + "'");
    }
    // The tests are independent, so one transition can add several messages. With states Idle and
    // Run in layer Base, a transition from Idle to Rnu adds "layer 'Base': transition from 'Idle'
    // to unknown state 'Rnu'".
    auto check = [&](const AnimatorTransition& t, const std::string& from) {
      if (!hasState(t.destination)) {
        problems.push_back(where + ": transition from " + from + " to unknown state '" +
                           t.destination + "'");
      }
      if (!t.CanFire()) {
        problems.push_back(where + ": transition from " + from + " to '" + t.destination +
                           "' has neither an exit time nor a condition");
      }
      for (const AnimatorCondition& c : t.conditions) {
        const AnimatorParameter* p = FindParameter(c.parameter);
        // The null test must come first, because the type check below dereferences p.
        if (!p) {
          problems.push_back(where + ": transition from " + from + " tests unknown parameter '" +
                             c.parameter + "'");
        } else if (!c.Fits(p->type)) {
          problems.push_back(where + ": transition from " + from + " tests parameter '" +
                             c.parameter + "' in a way its type does not allow");
        }
      }
    };
    for (const AnimatorState& s : layer.states) {
      for (const AnimatorTransition& t : s.transitions) check(t, "'" + s.name + "'");
    }
    // Left unquoted, unlike state names, so the message differs from one about a state called "any
    // state".
    for (const AnimatorTransition& t : layer.anyStateTransitions) check(t, "any state");
  }
  return problems;
}

void AnimatorController::OnEnable() {
  for (const std::string& problem : Problems()) {
    log().Error("animator controller '" + name() + "': " + problem);
  }
}

// The quoted names are independent of the C++ members: renaming a member leaves its registered
// name unchanged.
void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
  t.field("name", &AnimatorParameter::name)
      .field("type", &AnimatorParameter::type)
      .field("defaultFloat", &AnimatorParameter::defaultFloat)
      .field("defaultInt", &AnimatorParameter::defaultInt)
      .field("defaultBool", &AnimatorParameter::defaultBool);
}

void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& t) {
  t.field("parameter", &AnimatorCondition::parameter)
      .field("mode", &AnimatorCondition::mode)
      .field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& t) {
  t.field("destination", &AnimatorTransition::destination)
      .field("hasExitTime", &AnimatorTransition::hasExitTime)
      .field("exitTime", &AnimatorTransition::exitTime)
      .field("duration", &AnimatorTransition::duration)
      .field("offset", &AnimatorTransition::offset)
      .field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf)
      .field("conditions", &AnimatorTransition::conditions);
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
  t.field("name", &AnimatorState::name)
      .field("clip", &AnimatorState::clip)
      .field("speed", &AnimatorState::speed)
      .field("loop", &AnimatorState::loop)
      .field("transitions", &AnimatorState::transitions);
}

void AnimatorLayer::Describe(TypeBuilder<AnimatorLayer>& t) {
  t.field("name", &AnimatorLayer::name)
      .field("weight", &AnimatorLayer::weight)
      .field("defaultState", &AnimatorLayer::defaultState)
      .field("states", &AnimatorLayer::states)
      .field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
  t.field("parameters", &AnimatorController::parameters)
      .field("layers", &AnimatorController::layers);
}

}  // namespace lumora::engine
