/*
 * Lists the components of the Nigeria experience with the type registry, so that content can refer
 * to them by name. Each call ties a C++ class to a string, and that string is the contract with
 * content: if it changes, content that still uses the old one no longer finds its component. A new
 * component needs its header above and a line of its own here.
 */
#include "src/nigeria/nigeria_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "src/nigeria/nigeria_controller.h"
#include "src/nigeria/shaku_beat_logic.h"
#include "src/nigeria/shaku_beat_logic_reward.h"
#include "src/nigeria/shaku_camfeed.h"
#include "src/nigeria/shaku_challenge.h"
#include "src/nigeria/shaku_controls.h"
#include "src/nigeria/shaku_countdown.h"
#include "src/nigeria/shaku_dancer.h"
#include "src/nigeria/shaku_dancer_reward.h"
#include "src/nigeria/shaku_feedback.h"
#include "src/nigeria/shaku_mask_floor_caster.h"
#include "src/nigeria/shaku_mask_util.h"
#include "src/nigeria/shaku_move_container.h"
#include "src/nigeria/shaku_moves.h"
#include "src/nigeria/shaku_music_player.h"
#include "src/nigeria/shaku_reward.h"

namespace lumora {

// The calls stand alone: none uses another's result, and nothing is returned to the caller. Each
// string repeats its class name.
void RegisterNigeriaTypes(engine::TypeRegistry& registry) {
  registry.Register<ShakuMusicPlayer>("ShakuMusicPlayer");
  registry.Register<ShakuReward>("ShakuReward");
  registry.Register<ShakuDancerReward>("ShakuDancerReward");
  registry.Register<ShakuBeatLogicReward>("ShakuBeatLogicReward");
  registry.Register<ShakuCamfeed>("ShakuCamfeed");
  registry.Register<ShakuMaskUtil>("ShakuMaskUtil");
  registry.Register<ShakuMaskFloorCaster>("ShakuMaskFloorCaster");
  registry.Register<NigeriaController>("NigeriaController");

  // The dance challenge.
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
