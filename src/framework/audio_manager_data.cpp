/*
 * Hands back the cached manager while its reference is live; otherwise it instantiates the
 * template and caches the component only once it has been found.
 */
#include "src/framework/audio_manager_data.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace lumora {

::lumora::AudioManager* AudioManagerData::AudioManager() {
  if (audioManager) return audioManager.Get();
  if (!managerTemplate) {
    log().Error("AudioManagerData '" + name() + "': no template to make the audio manager from");
    return nullptr;
  }
  engine::SceneObject& object = engine::Instantiate(*managerTemplate, nullptr);
  auto* manager = object.GetComponent<::lumora::AudioManager>();
  if (!manager) {
    log().Error("AudioManagerData '" + name() + "': the template has no AudioManager");
    // The new object is already in the world by now, so a failed call removes it; otherwise every
    // retry would leave another one behind.
    world().Destroy(object);
    return nullptr;
  }
  world().DontDestroyOnLoad(object);
  audioManager = manager;
  return manager;
}

}  // namespace lumora
