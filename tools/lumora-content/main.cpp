/*
 * Maps the first argument to one content tool function and its outcome to an exit code: 0 for
 * success, 1 for reported problems, 2 with the usage text when no command and argument count
 * match. Problem lines and reports go to standard output, inspection errors and usage to standard
 * error.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/lumora-content/build.h"
#include "tools/lumora-content/model_summary.h"
#include "tools/lumora-content/serve.h"
#include "tools/lumora-content/validate.h"

namespace {

constexpr const char* kUsage =
    "usage: lumora-content validate DIR\n"
    "       lumora-content inspect FILE.glb|FILE.gltf\n"
    "       lumora-content build SRC OUT\n"
    "       lumora-content serve DIR [--port N] [--bind ADDR] [--fault PATTERN:key=value,...] "
    "[--counter-db FILE]\n";

int Report(const std::vector<std::string>& problems) {
  for (const auto& p : problems) std::cout << p << "\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "" : args[0];
  if (command == "validate" && args.size() == 2) {
    return Report(lumora::content_tool::Validate(args[1]));
  }
  if (command == "inspect" && args.size() == 2) {
    std::string error;
    const std::string report = lumora::content_tool::Inspect(args[1], error);
    // An empty report is the sign of failure; the reason is then in `error`.
    if (report.empty()) {
      std::cerr << error << "\n";
      return 1;
    }
    std::cout << report << "\n";
    return 0;
  }
  if (command == "build" && args.size() == 3) {
    return Report(lumora::content_tool::Build(args[1], args[2]));
  }
  // Takes any number of arguments, passes them on without the command word, and returns Serve's
  // result as the exit code.
  if (command == "serve") {
    return lumora::content_tool::Serve({args.begin() + 1, args.end()});
  }
  std::cerr << kUsage;
  return 2;
}
