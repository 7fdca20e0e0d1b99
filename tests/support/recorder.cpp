/*
 * Looks up whole lines by equality, so "A.Awake" does not match "BA.Awake"; Count includes
 * repeated lines.
 */
#include "support/recorder.h"

#include <algorithm>

namespace lumora::testing {

bool Journal::Has(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t Journal::Count(const std::string& line) const {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace lumora::testing
