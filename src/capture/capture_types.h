#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// Capture and sharing: the media capture, record button, preview panel and web gallery.
void RegisterCaptureTypes(engine::TypeRegistry& registry);

}  // namespace lumora
