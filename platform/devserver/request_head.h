#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform {

// One HTTP/1.x request head as the dev server takes it: only what serving files needs, with
// the caps that keep a hostile client from costing memory.
struct RequestHead {
  std::string method;
  std::string path;  // percent-decoded, without the query
  bool keepAlive = true;
  std::string range;  // the Range header's value, if any
  std::uint64_t contentLength = 0;
  bool chunkedBody = false;
};

struct RequestHeadLimits {
  std::size_t maxBytes = 16 * 1024;  // request line and headers together
  std::size_t maxHeaders = 64;
};

// Parses `head` (everything before the blank line). On a problem returns nullopt with the
// status to answer (400, 431) and a reason.
std::optional<RequestHead> ParseRequestHead(std::string_view head, const RequestHeadLimits& limits,
                                            int& status, std::string& reason);

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
};

// The ranges of a "bytes=..." Range value within a file of `size` bytes. Returns false when
// the value is malformed or asks for more than `maxRanges` parts, or a part lies past the end.
bool ParseRanges(std::string_view value, std::uint64_t size, std::size_t maxRanges,
                 std::vector<ByteRange>& out);

}  // namespace lumora::platform
