/*
 * Counts each request but logs only real changes; the setting starts false, so an initial false
 * logs nothing.
 */
#include "engine/services/recorded_screen_sleep.h"

namespace lumora::engine {

void RecordedScreenSleep::SetNeverSleep(bool neverSleep) {
  ++setCount_;
  if (neverSleep == neverSleep_) return;
  neverSleep_ = neverSleep;
  log_.Info(neverSleep ? "[Screen] never sleeps" : "[Screen] may sleep");
}

}  // namespace lumora::engine
