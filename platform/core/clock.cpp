#include "platform/core/clock.h"

#include <atomic>
#include <ctime>

namespace harbix {
namespace {

constexpr int TM_FIRST_YEAR = 1900;

std::atomic<bool> clock_frozen{false};
std::atomic<int64_t> clock_offset{0};  // From the real time; from 1970 while the clock is frozen.

std::tm ToFields(const CalendarTime& fields) {
  std::tm host{};
  host.tm_year = fields.year - TM_FIRST_YEAR;
  host.tm_mon = fields.month - 1;
  host.tm_mday = fields.day;
  host.tm_hour = fields.hour;
  host.tm_min = fields.minute;
  host.tm_sec = fields.second;
  host.tm_isdst = -1;
  return host;
}

CalendarTime FromFields(const std::tm& host) {
  return {.year = host.tm_year + TM_FIRST_YEAR,
          .month = host.tm_mon + 1,
          .day = host.tm_mday,
          .hour = host.tm_hour,
          .minute = host.tm_min,
          .second = host.tm_sec,
          .weekday = host.tm_wday};
}

}  // namespace

CTime CTime::Now() {
  return CTime((clock_frozen ? 0 : std::time(nullptr)) + clock_offset);
}

CTime CTime::FromLocal(const CalendarTime& fields) {
  std::tm local = ToFields(fields);
  return CTime(std::mktime(&local));
}

CalendarTime CTime::ToLocal() const {
  const std::time_t seconds = seconds_;
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  return FromFields(local);
}

CTime CTime::FromUtc(const CalendarTime& fields) {
  std::tm utc = ToFields(fields);
  return CTime(timegm(&utc));
}

CalendarTime CTime::ToUtc() const {
  const std::time_t seconds = seconds_;
  std::tm utc{};
  if (gmtime_r(&seconds, &utc) == nullptr) return {};
  return FromFields(utc);
}

namespace os {

uint32_t GetTickCount() {
  const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(elapsed / std::chrono::milliseconds(1));
}

std::optional<uint64_t> ReadPerformanceCounter() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0) return std::nullopt;
  return static_cast<uint64_t>(now.tv_sec) * std::nano::den + static_cast<uint64_t>(now.tv_nsec);
}

void AdvanceClock(std::chrono::seconds span) {
  clock_offset += span.count();
}

void FreezeClock(CTime moment) {
  clock_offset = moment.GetSeconds();
  clock_frozen = true;
}

void ResetClock() {
  clock_frozen = false;
  clock_offset = 0;
}

}  // namespace os
}  // namespace harbix
