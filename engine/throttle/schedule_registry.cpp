/*
 * Stores a schedule as nested registry keys: one for the general values, below it one for each
 * day, and below that one for each of the day's zones. Saving checks the schedule's shape, deletes
 * the old key and then writes from the top down. Loading reads the same keys and overwrites the
 * caller's schedule value by value. Seconds and speeds are kept as decimal text, which `SetInt64`
 * writes and `GetInt64` scans.
 */
#include "engine/throttle/schedule_registry.h"

#include <optional>

#include "engine/settings/setting_readers.h"
#include "foundation/settings/registry_store.h"
#include "platform/core/format.h"
#include "platform/core/registry.h"

namespace harbix {
namespace {

constexpr size_t DAY_COUNT = CFtpThrottleData::DAY_COUNT;
constexpr size_t ZONE_COUNT = CFtpThrottleData::DEFAULT_ZONE_COUNT;

constexpr CStringView STATE = u"State";
constexpr CStringView DEFAULT_SPEED = u"DefaultSpeed";
constexpr CStringView VERSION = u"Version";
constexpr CStringView TIMESTAMP = u"Timestamp";
constexpr CStringView START_TIME = u"StartTime";
constexpr CStringView MAX_SPEED = u"MaxSpeed";

CString ScheduleKey() {
  return Format("{}\\Throttle", SETTINGS_SUBKEY);
}

CString DayKey(size_t day) {
  return Format("{}\\Day{:02}", ScheduleKey(), day);
}

// Day 0 and zone 3 give a key that ends in `\Throttle\Day00\Zone03`.
CString ZoneKey(size_t day, size_t zone) {
  return Format("{}\\Zone{:02}", DayKey(day), zone);
}

std::optional<int64_t> GetInt64(const CPropertySet& values, CStringView name) {
  return ScanInt64(values.GetString(name).value_or(CString()));
}

void SetInt64(CPropertySet& values, CStringView name, int64_t number) {
  values.SetString(name, Format("{}", number));
}

// Saving and loading both ask this before their loops over `ZONE_COUNT`: a day with fewer zones
// would make the zone accessors throw `std::out_of_range`, and the surplus zones of a longer day
// would be dropped unnoticed.
bool FitsTheRegistry(const CFtpThrottleData& schedule) {
  for (size_t day = 0; day < DAY_COUNT; ++day) {
    if (schedule.GetDay(day).size() != ZONE_COUNT) return false;
  }
  return true;
}

bool SaveDay(const CFtpThrottleData& schedule, size_t day) {
  if (!SaveToRegistry(DayKey(day), {})) return false;
  for (size_t zone = 0; zone < ZONE_COUNT; ++zone) {
    CPropertySet values;
    SetInt64(values, START_TIME, schedule.GetZoneStart(day, zone).GetSeconds());
    SetInt64(values, MAX_SPEED, schedule.GetZoneSpeed(day, zone));
    if (!SaveToRegistry(ZoneKey(day, zone), values)) return false;
  }
  return true;
}

void LoadZone(CFtpThrottleData& schedule, size_t day, size_t zone) {
  CPropertySet values;
  if (!LoadFromRegistry(ZoneKey(day, zone), values)) return;
  const auto start = GetInt64(values, START_TIME);
  const auto speed = GetInt64(values, MAX_SPEED);
  // Both values are checked before either is set, so a zone is replaced whole or keeps what the
  // caller had. A negative speed must not get in, because `RecomputeRate` casts it to an unsigned
  // type, where -1 becomes the largest number there is.
  if (!start || !speed || *speed < 0) return;
  schedule.SetZoneStart(day, zone, CTime(*start));
  schedule.SetZoneSpeed(day, zone, *speed);
}

}  // namespace

bool SaveScheduleToRegistry(const CFtpThrottleData& schedule) {
  // The order matters: a schedule that does not fit is turned away while the stored one is still
  // there.
  if (!FitsTheRegistry(schedule) || !DeleteScheduleKey()) return false;

  CPropertySet values;
  values.SetString(STATE, schedule.enabled ? u"true" : u"false");
  SetInt64(values, DEFAULT_SPEED, CFtpThrottleData::DEFAULT_SPEED);
  SetInt64(values, VERSION, schedule.version);
  SetInt64(values, TIMESTAMP, schedule.creation_time.GetSeconds());
  if (!SaveToRegistry(ScheduleKey(), values)) return false;

  for (size_t day = 0; day < DAY_COUNT; ++day) {
    if (!SaveDay(schedule, day)) return false;
  }
  return true;
}

bool LoadScheduleFromRegistry(CFtpThrottleData& schedule) {
  CPropertySet values;
  if (!FitsTheRegistry(schedule) || !LoadFromRegistry(ScheduleKey(), values)) return false;

  schedule.enabled = IsSettingTrue(values, STATE);
  // When no version or timestamp can be read, the caller's own value stays.
  if (const auto version = values.GetLong(VERSION)) {
    schedule.version = static_cast<uint8_t>(*version);
  }
  if (const auto seconds = GetInt64(values, TIMESTAMP)) schedule.creation_time = CTime(*seconds);

  for (size_t day = 0; day < DAY_COUNT; ++day) {
    for (size_t zone = 0; zone < ZONE_COUNT; ++zone) LoadZone(schedule, day, zone);
  }
  return true;
}

bool DeleteScheduleKey() {
  return os::DeleteRegistryKey(GetRegistryPath(ScheduleKey()));
}

}  // namespace harbix
