#pragma once

#include "engine/render/bitmap.h"
#include "engine/services/ar_service.h"

namespace lumora::platform {

// Draws the simulated room as the phone's camera would see it from `camera`: a portrait image,
// 60 degrees tall, of a wooden floor, painted walls with a skirting board, a picture and a
// door, a ceiling, and a table, lit by one lamp. Ray-cast per pixel, so it is kept small and
// shown scaled up.
void RenderRoomImage(const engine::Pose& camera, engine::Bitmap& out);

}  // namespace lumora::platform
