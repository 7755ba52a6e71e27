#include "platform/core/clock.h"

#include <atomic>
#include <ctime>

namespace harbix {
namespace {

constexpr int TM_FIRST_YEAR = 1900;

std::atomic<bool> clock_frozen{false};
std::atomic<int64_t> clock_offset{0};  // From the real time; from 1970 while the clock is frozen.

}  // namespace

CTime CTime::Now() {
  return CTime((clock_frozen ? 0 : std::time(nullptr)) + clock_offset);
}

CTime CTime::FromLocal(const CalendarTime& fields) {
  std::tm local{};
  local.tm_year = fields.year - TM_FIRST_YEAR;
  local.tm_mon = fields.month - 1;
  local.tm_mday = fields.day;
  local.tm_hour = fields.hour;
  local.tm_min = fields.minute;
  local.tm_sec = fields.second;
  local.tm_isdst = -1;
  return CTime(std::mktime(&local));
}

CalendarTime CTime::ToLocal() const {
  const std::time_t seconds = seconds_;
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  return {.year = local.tm_year + TM_FIRST_YEAR,
          .month = local.tm_mon + 1,
          .day = local.tm_mday,
          .hour = local.tm_hour,
          .minute = local.tm_min,
          .second = local.tm_sec,
          .weekday = local.tm_wday};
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
