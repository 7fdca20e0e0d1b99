#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::engine {

// A length of time in 100 ns ticks.
struct TimeSpan {
  std::int64_t ticks = 0;

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

  static TimeSpan FromSeconds(double seconds);
  double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  // The whole days, and the hours (0-23), minutes and seconds (0-59) within them; all negative
  // or zero for a negative span.
  std::int64_t Days() const { return ticks / kTicksPerDay; }
  int Hours() const { return static_cast<int>(ticks / (3600 * kTicksPerSecond) % 24); }
  int Minutes() const { return static_cast<int>(ticks / (60 * kTicksPerSecond) % 60); }
  int Seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }

  friend auto operator<=>(TimeSpan, TimeSpan) = default;
};

// A calendar date and time of day on the device's local clock (no time zone of its own),
// from 0001-01-01 to 9999-12-31, to the 100 ns tick. The default value is the minimum date.
class DateTime {
 public:
  constexpr DateTime() = default;
  // Nullopt for a date or time that does not exist (month 13, 30 February, 24:00).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0, int millisecond = 0);
  static constexpr DateTime MinValue() { return DateTime(); }
  // The device-local date and time of an instant given as seconds since 1970-01-01 UTC.
  static DateTime FromUnixSecondsLocal(double unixSeconds);
  // The same instant seen on a UTC clock.
  static DateTime FromUnixSecondsUtc(double unixSeconds);

  std::int64_t ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;

  DateTime operator+(TimeSpan span) const { return FromTicks(ticks_ + span.ticks); }
  TimeSpan operator-(DateTime other) const { return TimeSpan{ticks_ - other.ticks_}; }
  friend auto operator<=>(DateTime, DateTime) = default;

 private:
  friend std::optional<DateTime> ParseIsoDateTime(std::string_view text);
  static DateTime FromTicks(std::int64_t ticks);
  // The local reading of an instant given as ticks on a UTC clock.
  static DateTime FromUtcTicks(std::int64_t utcTicks);
  explicit constexpr DateTime(std::int64_t ticks) : ticks_(ticks) {}
  std::int64_t ticks_ = 0;
};

// Parses an ISO 8601 date or date and time: "2026-06-01", "2026-06-01T18:30",
// "2026-06-01 18:30:05.25", with an optional "Z" or offset ("+02:00", "+0200", "-05").
// A value with an offset (or Z) is converted to device-local time; one without is taken as
// local already. Nullopt for anything else, or a date or time that does not exist.
std::optional<DateTime> ParseIsoDateTime(std::string_view text);

// The invariant texts: short date "MM/dd/yyyy", long time "HH:mm:ss", and the general form
// "MM/dd/yyyy HH:mm:ss" (short date, space, long time).
std::string FormatShortDate(DateTime value);
std::string FormatLongTime(DateTime value);
std::string FormatGeneralDateTime(DateTime value);

}  // namespace lumora::engine
