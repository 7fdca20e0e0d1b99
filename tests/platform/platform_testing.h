#pragma once

// Platform test helpers live in lumora::platform::testing, where `testing::` names that
// namespace; it takes in the shared helpers (temporary folders, loopback servers) so that
// `testing::TempDir` means the same in every platform test, whichever headers came first.
namespace lumora::testing {}

namespace lumora::platform::testing {
using namespace ::lumora::testing;
}  // namespace lumora::platform::testing
