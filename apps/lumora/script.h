#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/lumora/beat_wait.h"
#include "engine/catalog/catalog.h"
#include "engine/core/log.h"
#include "engine/math/vector.h"

namespace lumora::desktop {

class DesktopApp;

// One line of a scripted session (see docs/scripts.md).
struct ScriptStep {
  int line = 0;
  std::string command;
  std::vector<std::string> args;
  std::string rest;  // the line after the command, unsplit (for `send`)
};

// Parses a script; false with "line N: reason" on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// Drives a desktop run through a script, a step at a time between frames, as a person would:
// taps, drags, host messages, and waits for states, objects and log lines.
class ScriptRunner {
 public:
  ScriptRunner(DesktopApp& app, std::vector<ScriptStep> steps);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs the steps that can run before the next frame. False once the script is over.
  bool BeforeFrame();
  bool finished() const { return next_ >= steps_.size() || failed(); }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  // True when the step is done; false to wait for another frame (with `waitingSince_` set).
  bool Run(const ScriptStep& step);
  // The moves and release of a drag or flick whose press is made.
  bool Gesture(const ScriptStep& step);
  // Until the playing music's next beat (plus the step's offset) has come.
  bool WaitBeat(const ScriptStep& step, double timeout);
  bool Fail(const ScriptStep& step, const std::string& why);
  bool TimedOut(const ScriptStep& step, double timeout);
  bool LogHas(const std::string& text) const;
  bool StateIs(const std::string& name) const;

  DesktopApp& app_;
  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  std::optional<double> waitingSince_;
  std::optional<double> wallSince_;
  // Moves of a drag or flick made so far: the finger moves once per frame.
  std::optional<int> gestureMoves_;
  std::optional<BeatWait> beatWait_;  // the `wait-beat` step's target, once the music plays
  engine::Vector2 start_;             // where the finger went down
  std::vector<engine::LogEntry> log_;
  engine::Log::SinkId sink_ = 0;
  std::string failure_;
  std::shared_ptr<engine::AssetOperation> pendingTemplate_;  // the `instantiate` step's load
};

}  // namespace lumora::desktop
