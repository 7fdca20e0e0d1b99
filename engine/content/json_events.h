#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace lumora::engine {

// Reads JSON text as the JSON library's SAX events, with RapidJSON doing the tokenizing
// (strict JSON, a leading byte order mark skipped, strings checked as UTF-8), which is much
// cheaper per byte than the library's own lexer. A failure is only reported as false
// (parse_error is not called). Nesting is followed iteratively.
// RapidJSON refuses a few numbers the library takes (an exponent beyond a double's range on a
// zero mantissa, "0e999"); for those, `restart` hands out a fresh receiver and the library's
// own reader goes over the text instead.
bool ReadJsonEvents(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax,
                    const std::function<nlohmann::json_sax<nlohmann::json>&()>& restart = {});

}  // namespace lumora::engine
