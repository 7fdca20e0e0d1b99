#pragma once

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace lumora::engine {

enum class LoopType {
  Restart,  // every loop runs start to end
  Yoyo,     // odd loops run back from end to start
};

// One animation on the tween engine's timeline. Time is counted from the first step after the
// tween was created, delay included. The start value is read when the delay has passed (so a
// tween starts from wherever its target is then), and OnStart runs at that moment.
//
// A tween with zero duration completes at its first step, never inside the call that created
// it: code may start a move and still react to it in the same frame. Its loops do not repeat.
class Tween {
 public:
  virtual ~Tween() = default;

  float duration = 0.0f;
  float delay = 0.0f;
  Ease ease = Ease::OutQuad;
  EaseParams easeParams;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  bool unscaledTime = false;
  // What the tween animates, for kill-by-target and IsTweening; may be null.
  const void* target = nullptr;
  // When set, the tween dies silently (OnKill only) once the target's object is destroyed.
  std::shared_ptr<const Liveness> targetLife;

  std::function<void()> onStart, onUpdate, onComplete, onKill;

  bool started() const { return started_; }
  bool completed() const { return completed_; }
  bool killed() const { return killed_; }
  bool isActive() const { return !killed_ && !completed_; }
  double elapsed() const { return time_; }
  bool TargetAlive() const { return !targetLife || targetLife->alive; }
  // Delay plus all loops (one loop when it loops forever).
  float FullDuration() const;

  // Moves the tween to `time` seconds since its first step.
  // Time is kept in double so that N frames of 1/N s add up to a whole second.
  void Goto(double time);
  // Jumps to the end pose and runs OnComplete (a tween that has not started starts first).
  void Complete();
  // Stops the tween where it is; OnKill runs once.
  void Kill();
  // Back to time 0, keeping the values read at the start (used by looping sequences).
  virtual void Rewind();

 protected:
  // Reads the start values; called once, when the delay has passed.
  virtual void Capture() {}
  // Shows loop `loop` at linear fraction `fraction` (yoyo already applied).
  virtual void Render(int loop, float fraction) = 0;
  virtual void OnKilled() {}

 private:
  double time_ = 0.0;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
};

}  // namespace lumora::engine
