/*
 * Checks calendar dates, time spans, ISO text parsing, Unix time conversion and fixed text output.
 * Conversions to local time depend on the process's time zone, so the tests that need one pin it
 * with ScopedTimeZone first. Most results are compared as text through Show, which adds the
 * milliseconds and turns a missing value into a word, so refused input fits in the same table as
 * accepted input.
 */
#include "engine/text/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace lumora::engine {
namespace {

// Pins the device's time zone for one test (POSIX TZ rules, so no zone database is needed).
class ScopedTimeZone {
 public:
  // Copies the old value before replacing it, since the pointer from getenv may become invalid
  // once the variable is set. The C library picks up the new rules through tzset. The environment
  // belongs to the whole process, so two of these must not overlap on different threads.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // Puts the variable back, or removes it if there was none, and calls tzset again so that later
  // tests do not inherit the zone.
  ~ScopedTimeZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Empty when TZ was not set at all, which is not the same as being set to an empty text.
  std::optional<std::string> saved_;
};

std::string Show(const std::optional<DateTime>& d) {
  if (!d) return "none";
  // Room for the point, three digits and the ending zero, five bytes in all, as a millisecond part
  // runs from 0 to 999.
  char ms[8];
  std::snprintf(ms, sizeof ms, ".%03d", d->Millisecond());
  return FormatGeneralDateTime(*d) + ms;
}

TEST(DateTimeTest, PartsAndTheMinimum) {
  const auto d = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 125);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Year(), 2024);
  EXPECT_EQ(d->Month(), 2);
  EXPECT_EQ(d->Day(), 29);
  EXPECT_EQ(d->Hour(), 23);
  EXPECT_EQ(d->Minute(), 59);
  EXPECT_EQ(d->Second(), 58);
  EXPECT_EQ(d->Millisecond(), 125);
  EXPECT_EQ(Show(DateTime::MinValue()), "01/01/0001 00:00:00.000");
  EXPECT_EQ(Show(DateTime::FromParts(9999, 12, 31, 23, 59, 59)), "12/31/9999 23:59:59.000");
  // Impossible dates give an empty result and do not roll over into the next month. Century years
  // are leap years only when divisible by 400, hence 1900 fails and 2000 passes.
  EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
  EXPECT_FALSE(DateTime::FromParts(1900, 2, 29)) << "not a leap year";
  EXPECT_TRUE(DateTime::FromParts(2000, 2, 29)) << "a leap year";
  EXPECT_FALSE(DateTime::FromParts(2024, 13, 1));
  EXPECT_FALSE(DateTime::FromParts(2024, 4, 31));
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24));
  EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
}

TEST(DateTimeTest, CalendarRoundTripsEveryDayOfFourCenturies) {
  // Walk days across a whole 400-year cycle and check the fields follow the calendar.
  auto d = *DateTime::FromParts(1600, 1, 1);
  int year = 1600, month = 1, day = 1;
  auto daysIn = [](int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
  };
  // 400 years have 400 * 365 + 97 leap days = 146097 days, so adding one day at a time from 1
  // January 1600 ends on 1 January 2000. The expected date is counted separately, so an error in
  // the conversion cannot hide itself.
  for (int i = 0; i < 146097; ++i) {
    ASSERT_EQ(d.Year(), year);
    ASSERT_EQ(d.Month(), month);
    ASSERT_EQ(d.Day(), day);
    d = d + TimeSpan{TimeSpan::kTicksPerDay};
    if (++day > daysIn(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  EXPECT_EQ(year, 2000);
}

TEST(DateTimeTest, IsoTextsInAZoneWithSummerTime) {
  // In POSIX rules the number counts hours west of UTC, so this is UTC-5 in winter. Summer time
  // runs from the second Sunday in March to the first Sunday in November.
  ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  struct Case {
    const char* text;
    const char* local;
  };
  // Offsets are removed first and the local one applied after, which can change the date: 18:30 at
  // -07 is 01:30 UTC on 2 June and 21:30 local on 1 June. Likewise 02:00 at +05:30 on New Year's
  // Day is 20:30 UTC the day before, 15:30 local.
  const Case cases[] = {
      // Without an offset: taken as local already.
      {"2026-06-01", "06/01/2026 00:00:00.000"},
      {"2026-06-01T18:30", "06/01/2026 18:30:00.000"},
      {"2026-06-01 18:30:05", "06/01/2026 18:30:05.000"},
      {"2026-06-01T18:30:05.25", "06/01/2026 18:30:05.250"},
      {"2026-06-01T18:30:05,5", "06/01/2026 18:30:05.500"},
      {"2026-06-01T18:30:05.123456789", "06/01/2026 18:30:05.123"},
      // With an offset: converted to local (summer: UTC-4, winter: UTC-5).
      {"2026-06-01T18:30:00Z", "06/01/2026 14:30:00.000"},
      {"2026-01-15T18:30:00Z", "01/15/2026 13:30:00.000"},
      {"2026-06-01T18:30:00+02:00", "06/01/2026 12:30:00.000"},
      {"2026-06-01T18:30:00+0200", "06/01/2026 12:30:00.000"},
      {"2026-06-01T18:30:00-07", "06/01/2026 21:30:00.000"},
      {"2026-01-01T02:00:00+05:30", "12/31/2025 15:30:00.000"},
      // Refused.
      {"", "none"},
      {"2026-6-1", "none"},
      {"2026-02-30", "none"},
      {"2026-06-01T25:00", "none"},
      {"2026-06-01T18", "none"},
      {"2026-06-01T18:30:00+2", "none"},
      {"2026-06-01T18:30:00+15:00", "none"},
      {"2026-06-01T18:30:00 trailing", "none"},
      {"2026-06-01T18:30:00.", "none"},
      {"06/01/2026", "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(ParseIsoDateTime(c.text)), c.local) << c.text;
  }
}

TEST(DateTimeTest, UnixTimeToLocalAndUtc) {
  // The sign is reversed in POSIX rules: -9 means nine hours ahead of UTC, so 08:54:28.5 UTC shows
  // as 17:54:28.5.
  ScopedTimeZone zone("JST-9");
  // 2026-12-17 08:54:28.5 UTC.
  const double t = 1797497668.5;
  EXPECT_EQ(Show(DateTime::FromUnixSecondsUtc(t)), "12/17/2026 08:54:28.500");
  EXPECT_EQ(Show(DateTime::FromUnixSecondsLocal(t)), "12/17/2026 17:54:28.500");
  EXPECT_EQ(Show(DateTime::FromUnixSecondsUtc(0)), "01/01/1970 00:00:00.000");
  // Times before 1970 have to round down to the second: -0.5 is 23:59:59 plus 500 ms, not a
  // negative fraction of midnight.
  EXPECT_EQ(Show(DateTime::FromUnixSecondsUtc(-0.5)), "12/31/1969 23:59:59.500");
}

TEST(DateTimeTest, SpansSplitIntoDaysHoursMinutesSeconds) {
  const auto from = *DateTime::FromParts(2026, 6, 1, 10, 0, 0);
  const auto to = *DateTime::FromParts(2026, 6, 3, 13, 4, 5, 900);
  const TimeSpan span = to - from;
  EXPECT_EQ(span.Days(), 2);
  EXPECT_EQ(span.Hours(), 3);
  EXPECT_EQ(span.Minutes(), 4);
  EXPECT_EQ(span.Seconds(), 5);
  EXPECT_DOUBLE_EQ(span.TotalSeconds(), 2 * 86400 + 3 * 3600 + 4 * 60 + 5.9);
  EXPECT_LT(from - to, TimeSpan{});
  // The parts of a negative span are cut towards zero: minus two days and three hours gives -2,
  // where rounding down would give -3.
  EXPECT_EQ((from - to).Days(), -2);
  EXPECT_EQ(DateTime::MinValue() + TimeSpan{-5}, DateTime::MinValue()) << "clamped";
}

TEST(DateTimeTest, InvariantTexts) {
  const auto d = *DateTime::FromParts(2026, 12, 17, 17, 54, 28);
  EXPECT_EQ(FormatShortDate(d), "12/17/2026");
  EXPECT_EQ(FormatLongTime(d), "17:54:28");
  EXPECT_EQ(FormatGeneralDateTime(d), "12/17/2026 17:54:28");
}

}  // namespace
}  // namespace lumora::engine
