#pragma once

namespace lumora {
namespace engine {
class TypeRegistry;
}

// The audio manager, its sound and manager assets, audio buttons and background music. Needs
// the engine's and the audio engine's types registered first.
void RegisterAudioFrameworkTypes(engine::TypeRegistry& registry);

}  // namespace lumora
