#pragma once

namespace lumora::engine {

class TypeRegistry;

// The audio components and assets content may name: sources, listeners, mixers and their
// groups, music timing. Clips are media files, loaded by LoadAudioClipAsset.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace lumora::engine
