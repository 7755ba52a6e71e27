#pragma once

#include <array>
#include <cstdint>

#include "engine/messages/message.h"
#include "engine/messages/timed_value.h"
#include "platform/core/text.h"

namespace harbix {

/// The weekly bandwidth schedule, which is also the console message `FTP_MSG_THROTTLE`.
///
/// Each day, from 0 for Sunday, has one zone or more. A zone starts at a local time of day (its
/// date is ignored) and sets a speed in kilobytes per second until the next one starts. Loading a
/// schedule with an empty day or a negative speed throws `CArchiveException`; naming a day or a
/// zone that does not exist throws `std::out_of_range`.
class CFtpThrottleData : public CFtpMsgObject {
 public:
  static constexpr size_t DAY_COUNT = 7;
  static constexpr size_t DEFAULT_ZONE_COUNT = 4;
  static constexpr int64_t DEFAULT_SPEED = 1000;

  CFtpThrottleData() { SetDefaults(); }

  /// Switched off, without a password, and every day in four equal zones at the default speed.
  void SetDefaults();

  int64_t GetMaxSpeed(CTime time) const;

  /// The zone of its weekday that `time` falls in. Before the first one starts, that is the last.
  size_t FindZone(CTime time) const;

  CTime GetZoneStart(size_t day, size_t zone) const { return days_.at(day).at(zone).GetTime(); }
  void SetZoneStart(size_t day, size_t zone, CTime start) {
    days_.at(day).at(zone).GetTime() = start;
  }

  int64_t GetZoneSpeed(size_t day, size_t zone) const { return days_.at(day).at(zone).GetValue(); }
  void SetZoneSpeed(size_t day, size_t zone, int64_t speed) {
    CTimedValue& element = days_.at(day).at(zone);
    element = CTimedValue(element.GetTime(), speed);
  }

  /// Gives the whole week one speed.
  void SetAllZoneSpeeds(int64_t speed);

  const TimedValues& GetDay(size_t day) const { return days_.at(day); }

  /// Takes the zones in order of start. Refuses an empty day and a negative speed.
  bool SetDay(size_t day, TimedValues zones);

  bool operator==(const CFtpThrottleData& other) const;

  /// The console's password on a schedule's way to the engine; empty at all other times.
  CString password;
  bool enabled = false;

 private:
  void ExchangeFields(CArchive& archive) override;

  std::array<TimedValues, DAY_COUNT> days_;
};

}  // namespace harbix
