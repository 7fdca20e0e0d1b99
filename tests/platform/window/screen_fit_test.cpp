/*
 * Checks the geometry between the fixed 1080x1920 screen and a window of another size or shape:
 * mapping window points to screen pixels, placing the picture between its bars, and choosing a
 * window size for a display.
 */
#include "platform/window/screen_fit.h"

#include <gtest/gtest.h>

namespace lumora::platform {
namespace {

TEST(ScreenFitTest, WindowPointsMapToBottomLeftScreenPixelsThroughTheBars) {
  struct Case {
    int windowWidth, windowHeight;
    float x, y;  // window point, origin top-left
    engine::Vector2 screen;
  };
  // In the 1000x960 window the scale is 960/1920 = 0.5, so the picture is 540 wide and each side
  // bar is (1000 - 540) / 2 = 230. Window x 230 is therefore screen x 0. Window y runs down and
  // screen y runs up, so y 0 becomes 1920.
  const Case cases[] = {
      {540, 960, 0, 0, {0, 1920}},       // exactly half size: top-left corner
      {540, 960, 540, 960, {1080, 0}},   // bottom-right corner
      {540, 960, 270, 480, {540, 960}},  // centre
      {1000, 960, 230, 0, {0, 1920}},    // wider: bars left and right
      {1000, 960, 500, 480, {540, 960}},
      {540, 1160, 0, 100, {0, 1920}},  // taller: bars above and below
      {540, 1160, 540, 1060, {1080, 0}},
  };
  for (const Case& c : cases) {
    const ScreenFit fit = ScreenFit::Of(1080, 1920, c.windowWidth, c.windowHeight);
    const engine::Vector2 p = fit.ToScreen(c.x, c.y);
    EXPECT_NEAR(p.x, c.screen.x, 1e-3) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_NEAR(p.y, c.screen.y, 1e-3) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(ScreenFitTest, PictureIsCentredInTheFramebuffer) {
  int x = 0, y = 0, w = 0, h = 0;
  ScreenFit::Of(1080, 1920, 1000, 960).Picture(960, x, y, w, h);
  EXPECT_EQ((std::array{x, y, w, h}), (std::array{230, 0, 540, 960}));
  // The height left over is 1160 - 960 = 200, which puts 100 above and 100 below.
  ScreenFit::Of(1080, 1920, 540, 1160).Picture(1160, x, y, w, h);
  EXPECT_EQ((std::array{x, y, w, h}), (std::array{0, 100, 540, 960}));
}

TEST(ScreenFitTest, WindowFitsTheDisplayWithTheScreensShapeAndIsNeverEnlarged) {
  int w = 0, h = 0;
  // 0.9 of 1024 is 921.6, rounded to 922; the width is 921.6 * 1080 / 1920 = 518.4, rounded to
  // 518.
  FitWindowToDisplay(1080, 1920, 1280, 1024, 0.9f, w, h);
  EXPECT_EQ(h, 922);
  EXPECT_EQ(w, 518);
  // 0.9 of 4000 leaves room for 3600, but the size stops at the screen's own.
  FitWindowToDisplay(1080, 1920, 4000, 4000, 0.9f, w, h);
  EXPECT_EQ(w, 1080);
  EXPECT_EQ(h, 1920);
  FitWindowToDisplay(1080, 1920, 0, 0, 0.9f, w, h);  // a display reporting nothing
  // The size never drops to zero, even when the display gives no room.
  EXPECT_GE(w, 1);
  EXPECT_GE(h, 1);
}

}  // namespace
}  // namespace lumora::platform
