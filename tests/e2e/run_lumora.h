#pragma once

#include <string>
#include <vector>

namespace lumora::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when it was killed
  std::string out;
  std::string err;
  long peakRssKb = 0;  // the process's peak resident memory
};

// Runs the lumora executable with these arguments and `input` on its stdin, and collects what
// it prints. A run still going after `timeoutSeconds` of wall time is killed. A non-empty
// `workingDirectory` is where it runs (paths on its command line are relative to that).
ProcessResult RunLumora(const std::vector<std::string>& args, const std::string& input = "",
                        int timeoutSeconds = 60, const std::string& workingDirectory = "");

// A script file with this text, in a fresh temporary folder; the folder and what runs put in
// it are removed when the test program ends.
std::string WriteTempFile(const std::string& name, const std::string& text);

// A fresh data folder: a first launch.
std::string NewDataDir();

// Script steps from the landing page's enter button through the onboarding's three pages, up
// to the permission dialogs that follow them (which the script then answers).
inline constexpr const char* kThroughTheOnboarding =
    "wait-visible EnterButton\n"
    "tap EnterButton\n"
    "wait-state APP_OBNOARDING_STATE\n"
    "tap ContinueButton\n"
    "tap ContinueButton\n"
    "tap ContinueButton\n";

// From a carousel that asks for access (the onboarding was skipped): allows it, camera and
// microphone.
inline constexpr const char* kAllowFromTheCarousel =
    "wait-visible AllowButton\n"
    "tap AllowButton\n"
    "permission camera allow\n"
    "permission microphone allow\n";

// From an intro's first slide through its three slides and the continue button into the lesson.
inline constexpr const char* kThroughTheLessonSlides =
    "tap LessonSlides\n"
    "tap LessonSlides\n"
    "tap LessonSlides\n"
    "wait-visible ContinueButton 20\n"
    "tap ContinueButton\n";

// A headless scripted session on the data folder `data`, with more arguments after it.
ProcessResult RunSession(const std::string& data, const std::string& script,
                         const std::vector<std::string>& extra = {});

}  // namespace lumora::testing
