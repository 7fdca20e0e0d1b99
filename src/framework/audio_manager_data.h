#pragma once

#include <functional>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "src/framework/audio_manager.h"

namespace lumora {

// How scene components reach the audio manager: the cached one while it lives, otherwise one
// made from the template on first need, kept across scene loads.
class AudioManagerData : public engine::DataAsset {
 public:
  // Fills a new, empty object with an AudioManager and whatever else the manager's object
  // carries (its mixer and groups, fade time, pool size).
  std::function<void(engine::SceneObject&)> managerTemplate;
  engine::Ref<::lumora::AudioManager> audioManager;

  // The live manager, made from the template when there is none. Null, with an error in the
  // log, when there is no template or it makes no AudioManager.
  ::lumora::AudioManager* AudioManager();
};

}  // namespace lumora
