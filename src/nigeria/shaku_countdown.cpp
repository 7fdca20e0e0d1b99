/*
 * Turns beat pulses into a sequence of toasts and two events. StartCountDown arms it, each Pulse
 * then advances the count by one, and the last step disarms it; Reset disarms it midway without
 * raising an event.
 */
#include "src/nigeria/shaku_countdown.h"

#include "engine/content/type_builder.h"
#include "src/ui/toast_utils.h"

namespace lumora {

void ShakuCountdown::StartCountDown() {
  count = 0;
  isCountDownEnabled = true;
}

void ShakuCountdown::Reset() {
  count = 0;
  isCountDownEnabled = false;
}

void ShakuCountdown::Toast(const std::string& key) {
  ToastUtils::ShowLocalisedToast(world(), key, ToastPosition::Middle, toastDelay, 0.0f);
}

// Acts on the count before adding one: the third pulse after a start sees 2 and shows the first
// message, the ninth sees 8 and shows the last, the eleventh raises OnCountDownGo and the twelfth
// completes.
void ShakuCountdown::Pulse() {
  if (!isCountDownEnabled) return;
  const int c = count;
  if (c == 2) {
    Toast(COUNTDOW_3_COPY);
  } else if (c == 4) {
    Toast(COUNTDOW_2_COPY);
  } else if (c == 6) {
    Toast(COUNTDOW_1_COPY);
  } else if (c == 8) {
    Toast(COUNTDOW_GO_COPY);
  } else if (c == 10) {
    OnCountDownGo.Raise();
  } else if (c >= 11) {
    ToastUtils::HideToast(world());
    OnCountDownCompleted.Raise();
    isCountDownEnabled = false;
  }
  count = c + 1;
}

void ShakuCountdown::Describe(engine::TypeBuilder<ShakuCountdown>& t) {
  t.field("COUNTDOW_3_COPY", &ShakuCountdown::COUNTDOW_3_COPY)
      .field("COUNTDOW_2_COPY", &ShakuCountdown::COUNTDOW_2_COPY)
      .field("COUNTDOW_1_COPY", &ShakuCountdown::COUNTDOW_1_COPY)
      .field("COUNTDOW_GO_COPY", &ShakuCountdown::COUNTDOW_GO_COPY)
      .method("StartCountDown", &ShakuCountdown::StartCountDown)
      .method("Reset", &ShakuCountdown::Reset)
      .method("Pulse", &ShakuCountdown::Pulse);
}

}  // namespace lumora
