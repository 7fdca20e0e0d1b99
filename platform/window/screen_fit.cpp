/*
 * Computes how a UI screen sits in a window of another shape. ScreenFit::Of finds one scale and
 * the offsets that centre the picture; ToScreen runs that mapping backwards for pointer positions,
 * and Picture rounds it to whole units for drawing. FitWindowToDisplay stands apart from them and
 * picks a window size.
 */
#include "platform/window/screen_fit.h"

#include <algorithm>
#include <cmath>

namespace lumora::platform {

ScreenFit ScreenFit::Of(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  ScreenFit fit;
  fit.screenWidth = std::max(screenWidth, 1);
  fit.screenHeight = std::max(screenHeight, 1);
  // The smaller ratio lets both sides fit: a 1000 by 2000 screen in a 1000 by 1000 window gets
  // min(1, 0.5) = 0.5, so left is 250 and top 0. The floors of 1 keep scale above zero, since
  // ToScreen divides by it.
  fit.scale = std::min(static_cast<float>(std::max(windowWidth, 1)) / fit.screenWidth,
                       static_cast<float>(std::max(windowHeight, 1)) / fit.screenHeight);
  fit.left = (static_cast<float>(windowWidth) - fit.scale * fit.screenWidth) / 2;
  fit.top = (static_cast<float>(windowHeight) - fit.scale * fit.screenHeight) / 2;
  return fit;
}

engine::Vector2 ScreenFit::ToScreen(float windowX, float windowY) const {
  return {(windowX - left) / scale, static_cast<float>(screenHeight) - (windowY - top) / scale};
}

void ScreenFit::Picture(int windowHeight, int& x, int& y, int& width, int& height) const {
  width = static_cast<int>(std::lround(scale * screenWidth));
  height = static_cast<int>(std::lround(scale * screenHeight));
  x = static_cast<int>(std::lround(left));
  // top counts down from the window's upper edge while y counts up from the lower one, hence the
  // subtraction.
  y = windowHeight - height - static_cast<int>(std::lround(top));
}

void FitWindowToDisplay(int screenWidth, int screenHeight, int displayWidth, int displayHeight,
                        float fraction, int& windowWidth, int& windowHeight) {
  const float w = static_cast<float>(std::max(screenWidth, 1));
  const float h = static_cast<float>(std::max(screenHeight, 1));
  const float scale = std::min({1.0f, fraction * static_cast<float>(displayWidth) / w,
                                fraction * static_cast<float>(displayHeight) / h});
  windowWidth = std::max(1, static_cast<int>(std::lround(w * scale)));
  windowHeight = std::max(1, static_cast<int>(std::lround(h * scale)));
}

}  // namespace lumora::platform
