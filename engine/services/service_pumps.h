#pragma once

#include <memory>

#include "engine/core/world.h"

namespace lumora::engine {

class DevicePermissions;
class Host;
class VideoRecorder;
class WebRequests;

// Hooks a platform service into the world's frame poll (step 2), so its completions and
// messages reach the app on the main thread, once per frame. The service must outlive the
// hook; the returned id removes it (World::RemoveFrameHook).

// Finished web requests complete (their handlers run) in the poll.
World::HookId PumpWebRequests(World& world, WebRequests& web);
// Each host message is delivered with World::SendMessage, in arrival order.
World::HookId PumpHostMessages(World& world, Host& host);
// Permission answers run their callbacks in the poll.
World::HookId PumpPermissions(World& world, DevicePermissions& permissions);
// Finished recordings report their files in the poll.
World::HookId PumpVideoRecorder(World& world, VideoRecorder& recorder);

}  // namespace lumora::engine
