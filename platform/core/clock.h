#pragma once

// The device's clocks. Any thread may read them.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

namespace harbix {

/// A date and a time of day, in local time unless said otherwise.
struct CalendarTime {
  int year = 1970;
  int month = 1;  ///< 1 to 12
  int day = 1;    ///< 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;  ///< 0 is Sunday. Only ever a result: `CTime::FromLocal` ignores it.
};

/// A moment, in whole seconds since 1970 UTC.
class CTime {
 public:
  constexpr CTime() = default;
  constexpr explicit CTime(int64_t seconds) : seconds_(seconds) {}

  static CTime Now();

  /// A field out of range carries into the next: 31 April is 1 May.
  static CTime FromLocal(const CalendarTime& fields);

  /// A moment beyond the calendar gives the default `CalendarTime`.
  CalendarTime ToLocal() const;

  /// The same in UTC, which no zone or daylight saving time changes.
  static CTime FromUtc(const CalendarTime& fields);
  CalendarTime ToUtc() const;

  constexpr int64_t GetSeconds() const { return seconds_; }

  constexpr bool operator==(const CTime&) const = default;
  constexpr std::strong_ordering operator<=>(const CTime& other) const {
    return seconds_ <=> other.seconds_;
  }
  constexpr CTime operator+(std::chrono::seconds span) const {
    return CTime(seconds_ + span.count());
  }
  constexpr std::chrono::seconds operator-(CTime earlier) const {
    return std::chrono::seconds(seconds_ - earlier.seconds_);
  }

 private:
  int64_t seconds_ = 0;
};

namespace os {

/// Milliseconds since some moment in the past; wraps round.
uint32_t GetTickCount();

/// The finest counter that the machine has, or nothing if it cannot be read.
std::optional<uint64_t> ReadPerformanceCounter();

/// Moves what `CTime::Now` reports, for this process only, so that tests need not wait.
void AdvanceClock(std::chrono::seconds span);

/// Stops `CTime::Now` at `moment`, so that only `AdvanceClock` moves it. For tests.
void FreezeClock(CTime moment);

/// Returns to the real time.
void ResetClock();

}  // namespace os
}  // namespace harbix
