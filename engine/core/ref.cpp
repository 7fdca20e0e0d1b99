/*
 * Prints a fixed message to stderr and aborts, so a failed dereference never returns.
 */
#include "engine/core/ref.h"

#include <cstdio>
#include <cstdlib>

namespace lumora::engine {

void DeadRefAccess() {
  std::fputs("fatal: dereferenced a null or destroyed Ref\n", stderr);
  std::abort();
}

}  // namespace lumora::engine
