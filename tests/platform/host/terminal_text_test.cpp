/*
 * Checks how EscapeForTerminal rewrites text: control characters and backslashes become printable
 * escapes, and other text passes unchanged.
 */
#include "platform/host/terminal_text.h"

#include <gtest/gtest.h>

namespace lumora::platform {
namespace {

TEST(TerminalTextTest, ControlCharactersBecomeVisibleEscapes) {
  // The "csi" literal is split because a hex escape would otherwise swallow the 2 after \x9b.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
      {"line\n[error] forged", "line\\n[error] forged"},
      {"a\rb\tc\x7f", "a\\rb\\tc\\x7f"},
      {std::string("nul\0in", 6), "nul\\x00in"},
      {"back\\slash", "back\\\\slash"},
      {"csi \xc2\x9b"
       "2J",
       "csi \\u009b2J"},
      {"na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac \xc2\xa9",
       "na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac \xc2\xa9"},
      {"cut \xc2", "cut \xc2"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeForTerminal(in), out) << in;
}

}  // namespace
}  // namespace lumora::platform
