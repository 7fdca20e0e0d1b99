#include "src/nigeria/nigeria_types.h"

#include "engine/content/type_builder.h"
#include "src/nigeria/shaku_music_player.h"

namespace lumora {

void RegisterNigeriaTypes(engine::TypeRegistry& registry) {
  registry.Register<ShakuMusicPlayer>("ShakuMusicPlayer");
}

}  // namespace lumora
