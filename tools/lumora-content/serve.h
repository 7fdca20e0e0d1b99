#pragma once

#include <string>
#include <vector>

namespace lumora::content_tool {

// `serve DIR [--port N] [--bind ADDR] [--fault PATTERN:key=value,...]... [--counter-db FILE]`:
// serves a built remote folder until SIGINT or SIGTERM. Returns the exit code.
int Serve(const std::vector<std::string>& args);

// True for 127.0.0.0/8 and ::1, written as numbers.
bool IsLoopbackAddress(const std::string& address);

}  // namespace lumora::content_tool
