/*
 * Enters the dance challenge's eight component types in a registry, each under a string that
 * equals its class name.
 */
#include "src/nigeria/shaku_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "src/nigeria/shaku_beat_logic.h"
#include "src/nigeria/shaku_challenge.h"
#include "src/nigeria/shaku_controls.h"
#include "src/nigeria/shaku_countdown.h"
#include "src/nigeria/shaku_dancer.h"
#include "src/nigeria/shaku_feedback.h"
#include "src/nigeria/shaku_move_container.h"
#include "src/nigeria/shaku_moves.h"

namespace lumora {

// Content refers to a component by its string, so renaming a class must leave the string as it is.
// ShakuReward and ShakuMusicPlayer are not entered here.
void RegisterShakuTypes(engine::TypeRegistry& registry) {
  registry.Register<ShakuChallenge>("ShakuChallenge");
  registry.Register<ShakuBeatLogic>("ShakuBeatLogic");
  registry.Register<ShakuControls>("ShakuControls");
  registry.Register<ShakuCountdown>("ShakuCountdown");
  registry.Register<ShakuMoves>("ShakuMoves");
  registry.Register<ShakuMoveContainer>("ShakuMoveContainer");
  registry.Register<ShakuDancer>("ShakuDancer");
  registry.Register<ShakuFeedback>("ShakuFeedback");
}

}  // namespace lumora
