#pragma once

#include <string>
#include <string_view>

namespace lumora::platform {

// Text made safe to print on a terminal, one log line per line: control characters (C0, DEL,
// and C1 as UTF-8) become visible escapes ("\n", "\x1b", "\u009b"), a backslash is doubled,
// everything else stays as it is. Log texts carry what hosts and servers sent, and a terminal
// would otherwise obey the escape sequences in them or show forged log lines.
std::string EscapeForTerminal(std::string_view text);

}  // namespace lumora::platform
