/*
 * Keeps a speed limit for each zone of each weekday and finds the one for a given moment. A zone
 * runs from its own start to that of the next, and only the local time of day of a start counts in
 * the search, not its date. Each day needs at least one zone, which SetDay enforces for callers
 * and for loaded archives alike.
 */
#include "engine/throttle/schedule.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr int DEFAULT_ZONE_HOURS[CFtpThrottleData::DEFAULT_ZONE_COUNT] = {0, 6, 12, 18};

std::chrono::seconds TimeOfDay(CTime time) {
  const CalendarTime local = time.ToLocal();
  return std::chrono::hours(local.hour) + std::chrono::minutes(local.minute) +
         std::chrono::seconds(local.second);
}

}  // namespace

void CFtpThrottleData::SetDefaults() {
  enabled = false;
  password.clear();

  const CalendarTime today = CTime::Now().ToLocal();
  TimedValues zones;
  for (const int hour : DEFAULT_ZONE_HOURS) {
    // Today's date only completes the time; the search reads the hour, minute and second.
    zones.push_back({CTime::FromLocal({today.year, today.month, today.day, hour}), DEFAULT_SPEED});
  }
  days_.fill(zones);
}

int64_t CFtpThrottleData::GetMaxSpeed(CTime time) const {
  return GetZoneSpeed(time.ToLocal().weekday, FindZone(time));
}

size_t CFtpThrottleData::FindZone(CTime time) const {
  const TimedValues& zones = GetDay(time.ToLocal().weekday);
  const std::chrono::seconds moment = TimeOfDay(time);
  // With no zones this would wrap, hence the rule that a day is never set empty. The loop below
  // also needs the zones in order of their starts.
  const size_t last = zones.size() - 1;
  for (size_t zone = 0; zone < last; ++zone) {
    if (TimeOfDay(zones[zone].GetTime()) <= moment &&
        moment < TimeOfDay(zones[zone + 1].GetTime())) {
      return zone;
    }
  }
  // With starts at 6, 12 and 18, both 20:00 and 03:00 end up here: the last zone also covers the
  // time before the first start, with the speed of the same weekday.
  return last;
}

void CFtpThrottleData::SetAllZoneSpeeds(int64_t speed) {
  for (TimedValues& zones : days_) {
    for (CTimedValue& zone : zones) zone = CTimedValue(zone.GetTime(), speed);
  }
}

bool CFtpThrottleData::SetDay(size_t day, TimedValues zones) {
  const auto is_negative = [](const CTimedValue& zone) { return zone.GetValue() < 0; };
  // Tested before anything is moved, so a refused day keeps its old zones. A speed of 0 is
  // accepted.
  if (zones.empty() || std::ranges::any_of(zones, is_negative)) return false;
  days_.at(day) = std::move(zones);
  return true;
}

bool CFtpThrottleData::operator==(const CFtpThrottleData& other) const {
  return version == other.version && creation_time == other.creation_time &&
         password == other.password && enabled == other.enabled && days_ == other.days_;
}

void CFtpThrottleData::ExchangeFields(CArchive& archive) {
  uint32_t enabled_word = enabled ? 1 : 0;
  archive.Exchange(password, enabled_word);
  // When storing, this gives back the same value, so one path serves both directions.
  enabled = enabled_word != 0;

  for (size_t day = 0; day < DAY_COUNT; ++day) {
    // A copy, so that bad zones from an archive never reach days_. Days read before the bad one
    // stay replaced when this throws.
    TimedValues zones = days_[day];
    ExchangeTimedValues(archive, zones);
    if (!archive.IsStoring() && !SetDay(day, std::move(zones))) {
      throw CArchiveException("a day of the schedule is empty or has a negative speed");
    }
  }
}

}  // namespace harbix
