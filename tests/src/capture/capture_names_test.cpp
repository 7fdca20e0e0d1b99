/*
 * Checks the helpers that size a recording and name capture files, calling them directly with no
 * world or frame loop. The files that already exist are a set the test fills itself. The time zone
 * belongs to the whole process, so it is changed only within the scope of a guard object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "src/capture/capture_names.h"

namespace lumora {
namespace {

TEST(CaptureNamesTest, VideoSizeIsTheScreenRoundedDownToEvenSides) {
  // An odd side loses one pixel, so 1 becomes 0 and 3 becomes 2. A negative side gives 0, not a
  // negative size.
  struct Case {
    int w, h;
    CaptureRect expected;
  } cases[] = {
      {1081, 2341, {0, 0, 1080, 2340}},
      {1080, 1920, {0, 0, 1080, 1920}},
      {1, 3, {0, 0, 0, 2}},
      {0, -4, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledScreenRect(c.w, c.h), c.expected) << c.w << "x" << c.h;
  }
}

// Local time: pinned to UTC for the test, restored afterwards.
class LocalTimeZone {
 public:
  explicit LocalTimeZone(const char* zone) {
    // The value is copied at once because setenv may invalidate the pointer from getenv. The flag
    // tells an unset variable from an empty one.
    if (const char* old = std::getenv("TZ")) saved_ = old, hadOne_ = true;
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again, so that local time follows the new zone.
    tzset();
  }
  ~LocalTimeZone() {
    if (hadOne_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  bool hadOne_ = false;
};

TEST(CaptureNamesTest, TimestampIsMonthDayYearAndTimeJoinedByUnderscores) {
  LocalTimeZone utc("UTC");
  EXPECT_EQ(TimestampString(1797530068.0), "12_17_2026_17_54_28");
  EXPECT_EQ(TimestampString(1797530068.999), "12_17_2026_17_54_28");  // whole seconds
  EXPECT_EQ(TimestampString(0.0), "01_01_1970_00_00_00");
}

TEST(CaptureNamesTest, NamesFillThePatternAndNeverRepeatAnExistingFile) {
  std::set<std::string> files;
  const auto exists = [&](const std::string& name) { return files.count(name) > 0; };
  const std::string stamp = "12_17_2026_17_54_28";
  // Each name joins the set before the next call, so the second call finds the plain name taken
  // and gets 2, and the third gets 3.
  for (int i = 0; i < 3; ++i) files.insert(UniqueCaptureName(kPhotoFilePattern, stamp, exists));
  EXPECT_EQ(files, (std::set<std::string>{"lumora_12_17_2026_17_54_28_.png",
                                          "lumora_12_17_2026_17_54_28_2_.png",
                                          "lumora_12_17_2026_17_54_28_3_.png"}));
  // Without a callback no name counts as taken, so the plain name comes back.
  EXPECT_EQ(UniqueCaptureName(kGalleryVideoPattern, stamp, {}),
            "lumora_video_12_17_2026_17_54_28_.mp4");
  EXPECT_EQ(UniqueCaptureName(kGalleryPhotoPattern, stamp, {}),
            "lumora_photo_12_17_2026_17_54_28_.png");
}

}  // namespace
}  // namespace lumora
