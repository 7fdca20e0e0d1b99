#include "src/nigeria/nigeria_types.h"

#include "engine/content/type_builder.h"
#include "src/nigeria/nigeria_controller.h"
#include "src/nigeria/shaku_beat_logic_reward.h"
#include "src/nigeria/shaku_camfeed.h"
#include "src/nigeria/shaku_dancer_reward.h"
#include "src/nigeria/shaku_mask_floor_caster.h"
#include "src/nigeria/shaku_mask_util.h"
#include "src/nigeria/shaku_music_player.h"
#include "src/nigeria/shaku_reward.h"

namespace lumora {

void RegisterNigeriaTypes(engine::TypeRegistry& registry) {
  registry.Register<ShakuMusicPlayer>("ShakuMusicPlayer");
  registry.Register<ShakuReward>("ShakuReward");
  registry.Register<ShakuDancerReward>("ShakuDancerReward");
  registry.Register<ShakuBeatLogicReward>("ShakuBeatLogicReward");
  registry.Register<ShakuCamfeed>("ShakuCamfeed");
  registry.Register<ShakuMaskUtil>("ShakuMaskUtil");
  registry.Register<ShakuMaskFloorCaster>("ShakuMaskFloorCaster");
  registry.Register<NigeriaController>("NigeriaController");
}

}  // namespace lumora
