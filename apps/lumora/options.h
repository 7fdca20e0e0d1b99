#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/screen.h"

namespace lumora::desktop {

// What the desktop run was asked to do.
struct Options {
  std::string language;   // sent to the module as the host's start message; empty: no start
  std::string contentId;  // deep link
  std::filesystem::path dataDir;
  std::string content;  // remote data location: a folder or a URL; empty: the built-in content
  bool headless = false;
  std::filesystem::path script;
  std::optional<double> seconds;  // run at most this much game time
  std::optional<long long> frames;
  double fixedDt = 1.0 / 60.0;
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::filesystem::path settings;
  std::filesystem::path screenshots;
  std::filesystem::path picturesDir;  // the gallery's pictures folder; empty: the user's
  int hostOutput = 1;                 // the file descriptor the host calls are printed on (stdout)
  engine::Screen screen;              // the screen size the engine lays out and draws on
  bool help = false;
};

// Parses the command line; false with a message on a bad flag.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string HelpText();

}  // namespace lumora::desktop
