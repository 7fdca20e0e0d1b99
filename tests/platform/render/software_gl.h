#pragma once

#include <cstdlib>

#include "platform/platform_testing.h"

namespace lumora::platform::testing {

// Mesa's software rasteriser keeps idle worker threads for the life of the process, and
// LeakSanitizer's exit-time stop of all threads crashes on them now and then. Rasterising
// on the test's own thread avoids that and makes every run independent of the core count.
// Call before the first GL context of the process; an LP_NUM_THREADS already set wins.
inline void RasteriseOnTheCallingThread() { setenv("LP_NUM_THREADS", "0", 0); }

}  // namespace lumora::platform::testing
