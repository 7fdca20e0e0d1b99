#pragma once

#include <signal.h>
#include <sys/resource.h>

#include "platform/platform_testing.h"

namespace lumora::platform::testing {

// A disk that is full after `bytes`, for this process while in scope: writes past the limit
// fail (EFBIG) instead of raising SIGXFSZ. Not for tests that run threads of their own
// beyond the code under test.
class SmallDisk {
 public:
  explicit SmallDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SmallDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace lumora::platform::testing
