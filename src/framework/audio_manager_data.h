#pragma once

#include "engine/content/scene_template.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "src/framework/audio_manager.h"

namespace lumora {

// How scene components reach the audio manager: the cached one while it lives, otherwise one
// made from the template on first need, kept across scene loads.
class AudioManagerData : public engine::DataAsset {
 public:
  // An object tree whose root carries the AudioManager, with its mixer, groups and tunables.
  engine::Ref<engine::SceneTemplate> managerTemplate;
  engine::Ref<::lumora::AudioManager> audioManager;

  // The live manager, made from the template when there is none. Null, with an error in the
  // log, when there is no template or it makes no AudioManager.
  ::lumora::AudioManager* AudioManager();

  static void Describe(engine::TypeBuilder<AudioManagerData>& t);
};

}  // namespace lumora
