/*
 * Turns the command line into an Options value and supplies the help text. ParseOptions walks the
 * arguments once from left to right, writes each flag it knows straight into the caller's Options
 * and stops at the first problem with a message in error, so Options can be partly filled when it
 * returns false. A repeated flag replaces the earlier value. --help only sets a field, so the
 * arguments after it are still checked.
 */
#include "apps/lumora/options.h"

#include <cstdlib>
#include <string_view>

namespace lumora::desktop {

namespace fs = std::filesystem;

namespace {

// Takes the text only if strtod read it to the end: "2.5" passes, while "2.5s" leaves end at the
// "s" and fails. Empty text needs its own test, because end then already points at the terminator.
// out is written even on failure.
bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

// "WIDTHxHEIGHT" in whole pixels, each 1 to kLargestSide.
bool ParseScreenSize(const std::string& text, engine::Screen& screen) {
  constexpr long kLargestSide = 16384;  // what a GPU's render targets take at most
  // The split is at the first "x", so a second one ends up in the height and fails the digit
  // check. "1080x" gives an empty height, which is refused too.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const std::string sides[] = {text.substr(0, x), text.substr(x + 1)};
  long values[2] = {};
  for (int i = 0; i < 2; ++i) {
    const std::string& side = sides[i];
    // Allowing digits alone keeps out the signs and leading spaces strtol would accept. Five
    // digits make 99999 the largest value, so strtol cannot overflow before the range check.
    if (side.empty() || side.size() > 5 ||
        side.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    values[i] = std::strtol(side.c_str(), nullptr, 10);
    if (values[i] < 1 || values[i] > kLargestSide) return false;
  }
  // Stored only after both sides have passed, so a bad size leaves screen as it was.
  screen.width = static_cast<int>(values[0]);
  screen.height = static_cast<int>(values[1]);
  return true;
}

}  // namespace

// The defaults quoted here are plain text and do not follow Options: 0.016667 is fixedDt's 1.0 /
// 60.0 rounded, and a changed default has to be edited in both places.
std::string HelpText() {
  return R"(Usage: lumora [options]

Runs the Lumora module with a desktop host. Host calls are printed on stdout as JSON lines
({"call":"OnTrackingEvent","args":[...]}); each line on stdin is a host message for the
module's bridge. Logs go to stderr.

  --language CODE      send the host's start message with this language (en, ja, fr, es, ko,
                       zh, hi, ...); without it the module waits for a start message on stdin
  --content-id ID      the start message's content id (a deep link into one experience)
  --data-dir DIR       persistent data (preferences, caches); default $XDG_DATA_HOME/lumora
  --content DIR|URL    the remote data location and catalog (a built remote folder or the
                       dev server's URL); default: the content built with the app
  --headless           no window; frames run on the fixed delta as fast as they can
  --script FILE        run a scripted session (see docs/scripts.md); exits when it ends
  --seconds S          stop after S seconds of game time
  --frames N           stop after N frames
  --fixed-dt S         seconds per frame (default 0.016667)
  --log-level LEVEL    info, warning, error or exception (default info)
  --settings FILE      deployment settings that override authored values (a JSON object,
                       see docs/settings-file.md)
  --screenshots DIR    where scripted screenshots go
  --screen WxH         the phone's screen size in pixels, such as 1080x2340 (default 1080x1920);
                       headless it is what screenshots show, in a window its shape
  --pictures-dir DIR   the gallery's pictures folder (captures are saved to DIR/lumora);
                       default: the XDG pictures folder
  --help               this text
)";
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Takes the argument after the flag and moves i onto it, so the loop does not read it again as
    // a flag. It is taken whatever it looks like, even with leading dashes.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = std::string(flag) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    std::error_code ec;
    if (flag == "--help" || flag == "-h") {
      options.help = true;
    } else if (flag == "--headless") {
      options.headless = true;
    } else if (flag == "--language") {
      if (!value(options.language)) return false;
    } else if (flag == "--content-id") {
      if (!value(options.contentId)) return false;
    } else if (flag == "--content") {
      if (!value(options.content)) return false;
    } else if (flag == "--data-dir" || flag == "--script" || flag == "--settings" ||
               flag == "--screenshots" || flag == "--pictures-dir") {
      // A flag added to this condition also needs its own arm in the chain below, or its path
      // lands in screenshots, the last arm. An empty value becomes an empty path without going
      // through fs::absolute.
      if (!value(v)) return false;
      // Made absolute here, once: what is built from these paths (file URLs among them) is
      // only right for an absolute path, and the app may change its working folder later.
      (flag == "--data-dir"       ? options.dataDir
       : flag == "--script"       ? options.script
       : flag == "--settings"     ? options.settings
       : flag == "--pictures-dir" ? options.picturesDir
                                  : options.screenshots) =
          v.empty() ? fs::path() : fs::absolute(v, ec);
      if (ec) {
        error = std::string(flag) + " " + v + ": " + ec.message();
        return false;
      }
    } else if (flag == "--seconds" || flag == "--fixed-dt" || flag == "--frames") {
      double number = 0;
      if (!value(v)) return false;
      // Zero passes for --seconds and --frames but not for --fixed-dt.
      if (!ParseNumber(v, number) || number < 0 || (flag == "--fixed-dt" && number <= 0)) {
        error = std::string(flag) + " needs a positive number, not '" + v + "'";
        return false;
      }
      if (flag == "--seconds") options.seconds = number;
      if (flag == "--fixed-dt") options.fixedDt = number;
      // The cast drops a fraction, so 2.9 becomes 2 frames.
      if (flag == "--frames") options.frames = static_cast<long long>(number);
    } else if (flag == "--screen") {
      if (!value(v)) return false;
      if (!ParseScreenSize(v, options.screen)) {
        error = "--screen needs WIDTHxHEIGHT in pixels from 1 to 16384, such as 1080x2340, not '" +
                v + "'";
        return false;
      }
    } else if (flag == "--log-level") {
      if (!value(v)) return false;
      if (v == "info") {
        options.logLevel = engine::LogLevel::Info;
      } else if (v == "warning") {
        options.logLevel = engine::LogLevel::Warning;
      } else if (v == "error") {
        options.logLevel = engine::LogLevel::Error;
      } else if (v == "exception") {
        options.logLevel = engine::LogLevel::Exception;
      } else {
        error = "unknown log level '" + v + "'";
        return false;
      }
    } else {
      error = "unknown option '" + std::string(flag) + "' (see --help)";
      return false;
    }
  }
  return true;
}

}  // namespace lumora::desktop
