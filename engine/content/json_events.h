#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace lumora::engine {

// Reads JSON text as SAX events, accepting exactly the text that nlohmann::json::parse
// accepts (strict, no comments, a leading byte order mark skipped, a NUL byte ending the text,
// strings checked as UTF-8, numbers that overflow a double rejected) and giving the same events. It
// is much cheaper per byte than the library's own tokenizer, which keeps every character for its
// messages; a failure is only reported as false (parse_error is not called). Nesting is followed
// with a heap stack, so deep input cannot exhaust the call stack.
bool ReadJsonEvents(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax);

}  // namespace lumora::engine
