// The lesson canvas in a real run: its intro video fetched from the content server, kept, and
// played behind the slides, with screenshots of a slide and of the end of the lesson.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/image/png_codec.h"
#include "run_lumora.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

bool Close(const engine::Rgba8& p, int r, int g, int b) {
  return std::abs(p.r - r) < 24 && std::abs(p.g - g) < 24 && std::abs(p.b - b) < 24;
}

TEST(LessonTest, TheIntroVideoPlaysBehindSlidesThatATapSkips) {
  // Mesa's idle render threads can trip LeakSanitizer's tracer at exit in sanitizer builds.
  setenv("LP_NUM_THREADS", "0", 1);
  const std::string data = NewDataDir();
  const fs::path shots = fs::path(data) / "shots";
  auto run = RunSession(data,
                        "wait-state APP_LANDING_STATE\n"
                        "instantiate templates/lesson-canvas\n"
                        "wait-visible Slide1Card\n"
                        "wait 3\n"
                        "screenshot slide\n"
                        "tap LessonSlides\n"
                        "tap LessonSlides\n"
                        "tap LessonSlides\n"
                        "wait-visible ContinueButton\n"
                        "screenshot end\n",
                        {"--language", "en", "--screenshots", shots.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("Video:")));
  EXPECT_TRUE(fs::exists(fs::path(data) / "videos" / "nigeria-intro.mp4"));
  // A tap on the slides skips one; each skip is tracked by the slide it skipped.
  EXPECT_THAT(run.out, HasSubstr("Skip Intro Slide 1"));
  EXPECT_THAT(run.out, HasSubstr("Skip Intro Slide 3"));

  const auto slide = platform::ReadPngFile(shots / "slide.png");
  ASSERT_TRUE(slide.image) << slide.error;
  // The video's green behind everything, the white card of slide 1, the bar's gold start.
  const engine::Rgba8 video = slide.image->At(200, 300);
  EXPECT_GT(video.g, video.r + 40);
  EXPECT_GT(video.g, video.b + 20);
  EXPECT_TRUE(Close(slide.image->At(150, 1300), 255, 255, 255));
  EXPECT_TRUE(Close(slide.image->At(160, 1747), 255, 181, 71));
  EXPECT_FALSE(Close(slide.image->At(700, 1747), 255, 181, 71));

  const auto end = platform::ReadPngFile(shots / "end.png");
  ASSERT_TRUE(end.image) << end.error;
  // The continue button's gold where the bar was; the bar itself has gone.
  EXPECT_TRUE(Close(end.image->At(250, 1762), 255, 181, 71));
}

}  // namespace
}  // namespace lumora::testing
