/*
 * Converts between calendar dates and a single count of 100 ns ticks since 0001-01-01, and reads
 * and writes dates as text. Building a date turns year, month and day into a day number, and the
 * getters reverse that from the stored ticks each time they are called. Unix times and parsed
 * texts with an offset are first placed on a UTC tick scale, then shifted by the device's offset
 * at that instant. Results of shifting and arithmetic pass through one clamp, so a stored value
 * stays within years 1 to 9999.
 */
#include "engine/text/date_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace lumora::engine {

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = TimeSpan::kTicksPerSecond;
constexpr std::int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
// Days from 0001-01-01 to 1970-01-01 and to 10000-01-01.
constexpr std::int64_t kUnixEpochDays = 719'162;
// One tick before 10000-01-01, so the year fits four digits.
constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The table is indexed without a check, so month must already be 1 to 12.
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 0001-01-01 to the given proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Only completed years count toward leap days. For 1970, y is 1969: 718685 + 492 - 19 + 4 =
  // 719162, which is kUnixEpochDays.
  const std::int64_t y = year - 1;
  std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  return days + day - 1;
}

struct Civil {
  int year, month, day;
};

Civil CivilFromDays(std::int64_t days) {
  // 400-year cycles of 146097 days, then centuries, 4-year groups and years.
  int year = 1 + static_cast<int>(days / 146'097) * 400;
  days %= 146'097;
  std::int64_t centuries = days / 36'524;
  // The last day of a 400-year cycle (index 146096) divides to 4 centuries, because the fourth
  // century is one day longer. Without the cap, 2000-12-31 would come out in year 2001.
  if (centuries == 4) centuries = 3;
  year += static_cast<int>(centuries) * 100;
  days -= centuries * 36'524;
  year += static_cast<int>(days / 1461) * 4;
  days %= 1461;
  std::int64_t years = days / 365;
  // Same cap for 31 December of a leap year: index 1460 of the 4-year group gives 4, though it
  // belongs to the fourth year.
  if (years == 4) years = 3;
  year += static_cast<int>(years);
  days -= years * 365;
  int month = 1;
  while (days >= DaysInMonth(year, month)) days -= DaysInMonth(year, month++);
  return {year, month, static_cast<int>(days) + 1};
}

// Seconds east of UTC of the device's local time at this instant.
long LocalOffsetSeconds(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // When the system cannot convert the instant, local time is taken to equal UTC.
  if (!::localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

std::int64_t UnixTicksToDateTicks(double unixSeconds) {
  // Floor rather than truncation, so times before 1970 also round towards the earlier tick.
  return kUnixEpochDays * kTicksPerDay +
         static_cast<std::int64_t>(std::floor(unixSeconds * kTicksPerSecond));
}

// The local reading of an instant given as ticks on a UTC clock.
std::int64_t LocalFromUtcTicks(std::int64_t utcTicks) {
  const std::int64_t since = utcTicks - kUnixEpochDays * kTicksPerDay;
  // Division rounded down by hand, since C++ truncates towards zero: one tick before 1970 must
  // give second -1, not 0.
  const std::int64_t seconds =
      since >= 0 ? since / kTicksPerSecond : -((-since + kTicksPerSecond - 1) / kTicksPerSecond);
  return utcTicks + LocalOffsetSeconds(seconds) * kTicksPerSecond;
}

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool done() const { return pos_ == text_.size(); }
  // The zero returned at the end matches no digit or separator, so the readers below stop there
  // without their own bounds checks.
  char peek() const { return done() ? '\0' : text_[pos_]; }
  bool Take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly `count` digits.
  bool Number(int count, int& out) {
    // A failed read leaves the position after the digits already taken, so the caller has to give
    // up rather than try another form.
    out = 0;
    for (int i = 0; i < count; ++i) {
      const char c = peek();
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
      ++pos_;
    }
    return true;
  }
  // One or more digits as a fraction of a second, in ticks (digits past the seventh dropped).
  bool Fraction(std::int64_t& ticks) {
    ticks = 0;
    std::int64_t scale = kTicksPerSecond;
    int count = 0;
    while (peek() >= '0' && peek() <= '9') {
      // ".25" adds 2 * 1,000,000 and 5 * 100,000, giving 2,500,000 ticks. Once scale reaches 1,
      // further digits are consumed but add nothing.
      if (scale > 1) {
        scale /= 10;
        ticks += (peek() - '0') * scale;
      }
      ++pos_;
      ++count;
    }
    return count > 0;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
  return TimeSpan{static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond))};
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond) {
  // The month is tested before DaysInMonth is called, which keeps its table lookup in range.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
    return std::nullopt;
  }
  const std::int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay +
                             ((hour * 60 + minute) * 60 + second) * kTicksPerSecond +
                             millisecond * kTicksPerMillisecond;
  return DateTime(ticks);
}

DateTime DateTime::FromUtcTicks(std::int64_t utcTicks) {
  return FromTicks(LocalFromUtcTicks(utcTicks));
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
  // Saturates instead of failing: adding a span past either end gives the first or last
  // representable tick.
  return DateTime(ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks);
}

DateTime DateTime::FromUnixSecondsUtc(double unixSeconds) {
  return FromTicks(UnixTicksToDateTicks(unixSeconds));
}

DateTime DateTime::FromUnixSecondsLocal(double unixSeconds) {
  return FromTicks(LocalFromUtcTicks(UnixTicksToDateTicks(unixSeconds)));
}

int DateTime::Year() const { return CivilFromDays(ticks_ / kTicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / kTicksPerDay).day; }
// Ticks are never negative here, so the remainders in these getters need no sign handling.
int DateTime::Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / 36'000'000'000); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / 600'000'000 % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }

std::optional<DateTime> ParseIsoDateTime(std::string_view text) {
  Cursor c(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t fraction = 0;
  if (!c.Number(4, year) || !c.Take('-') || !c.Number(2, month) || !c.Take('-') ||
      !c.Number(2, day)) {
    return std::nullopt;
  }
  if (c.Take('T') || c.Take(' ')) {
    if (!c.Number(2, hour) || !c.Take(':') || !c.Number(2, minute)) return std::nullopt;
    if (c.Take(':')) {
      if (!c.Number(2, second)) return std::nullopt;
      // A point or comma must be followed by at least one digit.
      if ((c.Take('.') || c.Take(',')) && !c.Fraction(fraction)) return std::nullopt;
    }
  }
  const auto local = DateTime::FromParts(year, month, day, hour, minute, second);
  if (!local) return std::nullopt;
  // The fraction is added apart from FromParts, which takes only whole milliseconds and would lose
  // the finer ticks.
  const std::int64_t ticks = local->ticks() + fraction;

  std::optional<long> offsetSeconds;
  if (c.Take('Z')) {
    // Zero is distinct from no offset: it still triggers the conversion from UTC to local time.
    offsetSeconds = 0;
  } else if (c.peek() == '+' || c.peek() == '-') {
    // The comma expression consumes the plus sign, so both signs leave the cursor at the hour
    // digits.
    const long sign = c.Take('-') ? -1 : (c.Take('+'), 1);
    int hours = 0, minutes = 0;
    if (!c.Number(2, hours)) return std::nullopt;
    if (c.Take(':')) {
      if (!c.Number(2, minutes)) return std::nullopt;
    } else if (!c.done() && !c.Number(2, minutes)) {
      return std::nullopt;
    }
    if (hours > 14 || minutes > 59) return std::nullopt;
    offsetSeconds = sign * (hours * 3600L + minutes * 60L);
  }
  // Leftover characters reject the whole text, even after a valid date.
  if (!c.done()) return std::nullopt;
  if (!offsetSeconds) return *local + TimeSpan{fraction};
  // Subtracting the offset gives UTC: 18:30+02:00 becomes 16:30 before the shift to device time.
  return DateTime::FromUtcTicks(ticks - *offsetSeconds * kTicksPerSecond);
}

std::string FormatShortDate(DateTime value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", value.Month(), value.Day(), value.Year());
  return buffer;
}

std::string FormatLongTime(DateTime value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", value.Hour(), value.Minute(),
                value.Second());
  return buffer;
}

std::string FormatGeneralDateTime(DateTime value) {
  return FormatShortDate(value) + " " + FormatLongTime(value);
}

}  // namespace lumora::engine
