/*
 * Turns the text of an HTTP request head into a RequestHead, and a Range value into byte ranges
 * checked against a file's size. The head parser keeps the Range text as it came, because checking
 * it takes a size that the head doesn't carry; ParseRanges does that as a second step. Both read
 * views of the caller's buffer but return copies or numbers, so results outlive it.
 */
#include "platform/devserver/request_head.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/web/percent_decode.h"

namespace lumora::platform {

namespace {

std::string LowerCase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// For an unsigned type from_chars takes no sign or blank and reports overflow, so "-1", "+5" and
// 2^64 all fail. The end check refuses trailing text such as "12x", though `out` has been written
// by then.
bool ParseDecimal(std::string_view s, std::uint64_t& out) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<RequestHead> ParseRequestHead(std::string_view head, const RequestHeadLimits& limits,
                                            int& status, std::string& reason) {
  // Only the two size caps change this to 431. It stays 400 on success too, so it means something
  // only when nullopt is returned.
  status = 400;
  if (head.size() > limits.maxBytes) {
    status = 431;
    reason = "request head larger than " + std::to_string(limits.maxBytes) + " bytes";
    return std::nullopt;
  }
  std::size_t lineEnd = head.find("\r\n");
  const std::string_view line = head.substr(0, lineEnd);
  const std::size_t s1 = line.find(' ');
  const std::size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
  if (s2 == std::string_view::npos) return reason = "malformed request line", std::nullopt;
  RequestHead r;
  r.method = std::string(line.substr(0, s1));
  const std::string_view target = line.substr(s1 + 1, s2 - s1 - 1);
  const std::string_view version = line.substr(s2 + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    return reason = "unsupported HTTP version", std::nullopt;
  }
  r.keepAlive = version == "HTTP/1.1";
  // The query is cut off before decoding, so an encoded "%3F" stays part of the path.
  const auto decoded = PercentDecode(target.substr(0, target.find('?')));
  if (!decoded || decoded->empty() || decoded->front() != '/') {
    return reason = "malformed path", std::nullopt;
  }
  r.path = *decoded;

  std::size_t headers = 0;
  while (lineEnd != std::string_view::npos) {
    // A line break was found at lineEnd, so start is at most head.size() and substr can't throw.
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view h = head.substr(
        start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
    if (h.empty()) continue;
    if (++headers > limits.maxHeaders) {
      status = 431;
      reason = "more than " + std::to_string(limits.maxHeaders) + " headers";
      return std::nullopt;
    }
    const std::size_t colon = h.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      return reason = "malformed header", std::nullopt;
    }
    const std::string name = LowerCase(h.substr(0, colon));
    const std::string_view value = TrimBlanks(h.substr(colon + 1));
    if (name == "connection") {
      const std::string v = LowerCase(value);
      if (v == "close") r.keepAlive = false;
      if (v == "keep-alive") r.keepAlive = true;
    } else if (name == "range") {
      r.range = std::string(value);
    } else if (name == "content-length") {
      if (!ParseDecimal(value, r.contentLength)) return reason = "bad Content-Length", std::nullopt;
    } else if (name == "transfer-encoding") {
      r.chunkedBody = true;
    }
  }
  return r;
}

// One bad part fails the whole value, and `out` may then hold the parts before it. Parts keep the
// order asked for and are neither sorted nor merged.
bool ParseRanges(std::string_view value, std::uint64_t size, std::size_t maxRanges,
                 std::vector<ByteRange>& out) {
  out.clear();
  if (value.substr(0, 6) != "bytes=") return false;
  value.remove_prefix(6);
  while (true) {
    const std::size_t comma = value.find(',');
    const std::string_view part = TrimBlanks(value.substr(0, comma));
    if (out.size() == maxRanges) return false;
    const std::size_t dash = part.find('-');
    if (dash == std::string_view::npos) return false;
    const std::string_view a = part.substr(0, dash), b = part.substr(dash + 1);
    ByteRange range;
    std::uint64_t n = 0;
    if (a.empty()) {  // the last n bytes
      if (!ParseDecimal(b, n) || n == 0 || size == 0) return false;
      // Of 1000 bytes, "-200" gives 800 to 999 and "-5000" gives 0 to 999.
      range.first = n >= size ? 0 : size - n;
      range.last = size - 1;
    } else {
      // This also refuses every range of an empty file, which keeps size - 1 from wrapping. Of
      // 1000 bytes, "900-2000" is cut to 900 to 999.
      if (!ParseDecimal(a, range.first) || range.first >= size) return false;
      range.last = size - 1;
      if (!b.empty()) {
        if (!ParseDecimal(b, n) || n < range.first) return false;
        range.last = std::min(n, size - 1);
      }
    }
    out.push_back(range);
    if (comma == std::string_view::npos) return true;
    value.remove_prefix(comma + 1);
  }
}

}  // namespace lumora::platform
