/*
 * Registers the animation enums, records, assets and the animator component with a TypeRegistry,
 * so that content can name them.
 */
#include "engine/animation/animation_types.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/type_builder.h"

namespace lumora::engine {

void RegisterAnimationTypes(TypeRegistry& registry) {
  // Each pair ties the text used in content to its enum value, so renaming a string breaks content
  // that uses it while reordering the pairs does not.
  registry.Enum<AnimatorParameterType>("AnimatorParameterType",
                                       {{"Float", AnimatorParameterType::Float},
                                        {"Int", AnimatorParameterType::Int},
                                        {"Bool", AnimatorParameterType::Bool},
                                        {"Trigger", AnimatorParameterType::Trigger}});
  registry.Enum<AnimatorConditionMode>("AnimatorConditionMode",
                                       {{"If", AnimatorConditionMode::If},
                                        {"IfNot", AnimatorConditionMode::IfNot},
                                        {"Greater", AnimatorConditionMode::Greater},
                                        {"Less", AnimatorConditionMode::Less},
                                        {"Equals", AnimatorConditionMode::Equals},
                                        {"NotEqual", AnimatorConditionMode::NotEqual}});
  // The element types of a clip's curve and event lists come before the clip itself.
  registry.Record<ClipCurve>("ClipCurve");
  registry.Record<AnimationEvent>("AnimationEvent");
  registry.Register<AnimationClip>("AnimationClip");
  // These nest: a controller holds parameters and layers, layers hold states, states hold
  // transitions, and transitions hold conditions. They are registered from the inside out.
  registry.Record<AnimatorParameter>("AnimatorParameter");
  registry.Record<AnimatorCondition>("AnimatorCondition");
  registry.Record<AnimatorTransition>("AnimatorTransition");
  registry.Record<AnimatorState>("AnimatorState");
  registry.Record<AnimatorLayer>("AnimatorLayer");
  registry.Register<AnimatorController>("AnimatorController");
  registry.Register<Animator>("Animator");
}

}  // namespace lumora::engine
