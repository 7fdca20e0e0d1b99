// The test experience in a real run, from the carousel: the lesson slides, the challenge on the
// detected floor (the placement marker turns good, the totem is placed), the reward's unlock
// button, then the lens with its heartbeats; the analytics as the host receives them, and the
// lesson slide and the placement marker as drawn (only those two frames are drawn).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image/png_codec.h"
#include "run_lumora.h"
#include "support/image_stats.h"
#include "tracking_calls.h"

namespace lumora::testing {
namespace {

TEST(TestExperienceTest, IntroChallengeRewardAndLensWithHeartbeats) {
  // Mesa's idle render threads can trip LeakSanitizer's tracer at exit in sanitizer builds.
  setenv("LP_NUM_THREADS", "0", 1);
  const std::string data = NewDataDir();
  const std::filesystem::path shots = std::filesystem::path(data) / "shots";
  auto run = RunSession(data,
                        "wait-state APP_CAROUSEL_STATE 20\n"
                            // A deep link skips the onboarding: the carousel asks for access.
                            + std::string(kAllowFromTheCarousel) +
                            "wait-text ExperienceTitle Nigeria\n"
                            "load-scene Experiences/Test\n"
                            "wait-object TestExperience 20\n"
                            "wait-state TEST_INTRO_STATE\n"
                            "wait-object LessonCanvas\n"
                            "wait-visible Slide1Card 20\n"
                            "wait 1\n"
                            "screenshot slide\n" +
                            std::string(kThroughTheLessonSlides) +
                            "wait-state TEST_LESSON_STATE\n"
                            // Standing 1.3 m up, looking 70 degrees down: the floor 1.38 m away.
                            "camera-pose 0 1.3 0.5 0 70\n"
                            "wait-visible PlaceButton 20\n"
                            "wait 2\n"  // the cover's hold after the AR scene comes in
                            "screenshot placement\n"
                            "tap PlaceButton\n"
                            "wait-object Totem\n"
                            "wait-visible RewardButton\n"
                            "tap RewardButton\n"
                            "wait-state TEST_LENS_STATE\n"
                            "wait-visible RecordButton\n"
                            "wait 31\n"
                            "expect-state TEST_LENS_STATE\n",
                        {"--language", "en", "--content-id", "NigeriaData", "--fixed-dt", "0.1",
                         "--screenshots", shots.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<TrackingCall> calls = TrackingCallsIn(run.out);
  EXPECT_EQ(EventsReported(calls, "Lens Started"), 1);
  EXPECT_EQ(EventsReported(calls, "Challenge Started"), 1);
  EXPECT_EQ(EventsReported(calls, "Camera Effect Started"), 1);
  EXPECT_EQ(EventsReported(calls, "Camera Effect Unlocked"), 1);
  // On entering the lens, then 15 and 30 s later.
  EXPECT_EQ(EventsReported(calls, "Camera Effect Hearbeat"), 3);

  // Coarse figures, not pixels: a blank, one-colour or unshaded frame fails, while the layout
  // and the art may move.
  const auto slide = platform::ReadPngFile(shots / "slide.png");
  ASSERT_TRUE(slide.image) << slide.error;
  EXPECT_TRUE(LooksDrawn(StatsOf(*slide.image))) << Describe(StatsOf(*slide.image));
  const ImageStats video = StatsOf(*slide.image, 0, 0.05, 1, 0.45);
  EXPECT_GT(video.meanG, video.meanR + 30)
      << "the intro video behind the slides: " << Describe(video);
  const ImageStats card = StatsOf(*slide.image, 0.07, 0.6, 0.93, 0.8);
  EXPECT_GT(std::min({card.meanR, card.meanG, card.meanB}), 200)
      << "the slide's white card: " << Describe(card);

  const auto placement = platform::ReadPngFile(shots / "placement.png");
  ASSERT_TRUE(placement.image) << placement.error;
  EXPECT_TRUE(LooksDrawn(StatsOf(*placement.image))) << Describe(StatsOf(*placement.image));
  const ImageStats marker = StatsOf(*placement.image, 0.25, 0.35, 0.75, 0.65);
  EXPECT_GT(marker.meanG, marker.meanR + 20) << "the marker's green: " << Describe(marker);
  // The room's warm floor at the bottom corner: nothing of the carousel in front of it.
  const ImageStats floor = StatsOf(*placement.image, 0, 0.75, 0.2, 1);
  EXPECT_GT(floor.meanR, floor.meanB + 25) << "the floor: " << Describe(floor);
  EXPECT_GT(floor.meanR, 80) << "the floor: " << Describe(floor);
}

}  // namespace
}  // namespace lumora::testing
