#pragma once

#include "engine/math/vector.h"

namespace lumora::platform {

// Where the UI's screen shows inside a window: scaled to fit, centred, its shape kept (bars
// fill the rest). Window units have their origin top-left, screen pixels bottom-left.
struct ScreenFit {
  float scale = 1;
  float left = 0;  // the picture's offset in the window
  float top = 0;
  int screenWidth = 1;
  int screenHeight = 1;

  static ScreenFit Of(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
  // A window point as a screen position (outside the picture it lies outside the screen).
  engine::Vector2 ToScreen(float windowX, float windowY) const;
  // The picture in whole window units, origin bottom-left: x, y, width, height.
  void Picture(int windowHeight, int& x, int& y, int& width, int& height) const;
};

// The window size that shows a screen this big as large as possible, at most `fraction` of
// the display in either direction and never enlarged.
void FitWindowToDisplay(int screenWidth, int screenHeight, int displayWidth, int displayHeight,
                        float fraction, int& windowWidth, int& windowHeight);

}  // namespace lumora::platform
