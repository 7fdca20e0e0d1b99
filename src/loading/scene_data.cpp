/*
 * Registers SceneData's members with the type builder under strings equal to their own names;
 * Retains is a plain helper and is not registered.
 */
#include "src/loading/scene_data.h"

#include "engine/content/type_builder.h"

namespace lumora {

void SceneData::Describe(engine::TypeBuilder<SceneData>& t) {
  t.field("source", &SceneData::source)
      .field("sceneAddress", &SceneData::sceneAddress)
      .field("scenePath", &SceneData::scenePath)
      .field("mode", &SceneData::mode)
      .field("retainGroup", &SceneData::retainGroup)
      .field("sceneAssetReference", &SceneData::sceneAssetReference);
}

}  // namespace lumora
