/*
 * Each function adds a Poll-stage hook that drives one service and returns the hook's id. The
 * hooks capture references and own nothing.
 */
#include "engine/services/service_pumps.h"

#include "engine/services/device_permissions.h"
#include "engine/services/host.h"
#include "engine/services/video_recorder.h"
#include "engine/services/web_requests.h"

namespace lumora::engine {

World::HookId PumpWebRequests(World& world, WebRequests& web) {
  return world.AddFrameHook(FrameStage::Poll, [&web] { web.Poll(); });
}

World::HookId PumpHostMessages(World& world, Host& host) {
  return world.AddFrameHook(FrameStage::Poll, [&world, &host] {
    // The messages are taken as a batch before the first delivery, so one that arrives while
    // another is being handled waits for the next poll.
    for (const HostMessage& m : host.TakeMessages()) world.SendMessage(m.object, m.method, m.text);
  });
}

World::HookId PumpPermissions(World& world, DevicePermissions& permissions) {
  return world.AddFrameHook(FrameStage::Poll, [&permissions] { permissions.Poll(); });
}

World::HookId PumpVideoRecorder(World& world, VideoRecorder& recorder) {
  return world.AddFrameHook(FrameStage::Poll, [&recorder] { recorder.Poll(); });
}

}  // namespace lumora::engine
