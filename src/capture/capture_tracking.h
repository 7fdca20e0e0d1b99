#pragma once

namespace lumora::engine {
class World;
}

namespace lumora {

class ExperienceSelectedData;

enum class CaptureEvent { PhotoTaken, VideoTaken, PhotoShared, VideoShared };

// Sends a capture's analytics event for the selected experience (lensId = its address,
// lensName = its screen's name, cameraEffect = its camera effect), once the managers have
// initialised; before that, or without a selection, nothing is sent.
void TrackCapture(engine::World& world, ExperienceSelectedData* selection, CaptureEvent event);

}  // namespace lumora
