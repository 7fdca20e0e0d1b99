#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Counts the music's beat pulses after a move is unlocked: "3", "2", "1", "go" on every second
// pulse, then clears the run and hands the button back, so the player restarts on the beat.
class ShakuCountdown : public engine::Component {
 public:
  engine::Event<> OnCountDownCompleted;
  engine::Event<> OnCountDownGo;
  // How long each message of the countdown stays; short, as a new one follows two beats later.
  static constexpr float toastDelay = 0.2f;
  std::string COUNTDOW_3_COPY;
  std::string COUNTDOW_2_COPY;
  std::string COUNTDOW_1_COPY;
  std::string COUNTDOW_GO_COPY;
  int count = 0;
  bool isCountDownEnabled = false;

  void StartCountDown();
  void Reset();
  // One beat pulse; ignored while the countdown is not running.
  void Pulse();

  static void Describe(engine::TypeBuilder<ShakuCountdown>& t);

 private:
  void Toast(const std::string& key);
};

}  // namespace lumora
