/*
 * Checks how a weekly schedule picks the zone and speed for a moment, and which schedules it
 * refuses when they are set or loaded from stored bytes. Each test builds its own schedule, so
 * none depends on another.
 */
#include "engine/throttle/schedule.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "tests/engine/messages/wire.h"

namespace harbix::test {
namespace {

constexpr size_t MONDAY = 1;

// The hour may leave 0 to 23 and then rolls into a neighbouring day: -1 is Sunday 23:00 and 24 is
// Tuesday 00:00.
CTime OnMonday(int hour, int minute = 0, int second = 0) {
  return CTime::FromLocal({2024, 1, 15, hour, minute, second});
}

TEST(ScheduleTest, IsOffByDefaultWithFourEqualZones) {
  const CFtpThrottleData schedule;
  EXPECT_FALSE(schedule.enabled);
  for (int day = 0; day < 7; ++day) {
    for (int zone = 0; zone < 4; ++zone) {
      const CTime first = OnMonday(24 * day + 6 * zone);
      EXPECT_EQ(schedule.FindZone(first), size_t(zone));
      EXPECT_EQ(schedule.FindZone(OnMonday(24 * day + 6 * zone + 5, 59, 59)), size_t(zone));
      EXPECT_EQ(schedule.GetMaxSpeed(first), 1000);
    }
  }
}

TEST(ScheduleTest, GoesByWeekdayAndTimeOfDayAlone) {
  CFtpThrottleData schedule;
  schedule.SetAllZoneSpeeds(7);
  // Only the times of day of these starts count: 06:00:00, 12:30:15 and 22:00:00. Monday 03:00
  // comes before the first of them, so the day's last zone covers it and gives 30.
  ASSERT_TRUE(schedule.SetDay(MONDAY, {{CTime::FromLocal({2030, 7, 4, 6}), 10},
                                       {CTime::FromLocal({1999, 1, 1, 12, 30, 15}), 20},
                                       {CTime::FromLocal({2010, 12, 24, 22}), 30}}));
  const struct {
    CTime time;
    int64_t speed;
  } cases[] = {
      {OnMonday(-1), 7},          {OnMonday(3), 30},          {OnMonday(6), 10},
      {OnMonday(12, 30, 14), 10}, {OnMonday(12, 30, 15), 20}, {OnMonday(23, 59, 59), 30},
      {OnMonday(24), 7},
  };
  for (const auto& [time, speed] : cases) {
    EXPECT_EQ(schedule.GetMaxSpeed(time), speed) << time.ToLocal().hour;
  }

  // A new SetDay replaces the old zones, and a lone zone from 12:00 covers the hours before it
  // too.
  ASSERT_TRUE(schedule.SetDay(MONDAY, {{OnMonday(12), 40}}));
  EXPECT_EQ(schedule.GetMaxSpeed(OnMonday(3)), 40);
  EXPECT_EQ(schedule.GetMaxSpeed(OnMonday(13)), 40);
}

TEST(ScheduleTest, RefusesAnEmptyDayAndANegativeSpeed) {
  CFtpThrottleData schedule;
  EXPECT_FALSE(schedule.SetDay(MONDAY, {}));
  EXPECT_FALSE(schedule.SetDay(MONDAY, {{OnMonday(0), -1}}));
  EXPECT_EQ(schedule.GetDay(MONDAY).size(), 4U);

  const std::string whole = Store(schedule);
  // Cuts a 2-byte count and four 24-byte zones, 98 bytes in all, off the end. The zero count put
  // there instead stores Saturday, day 6, without zones.
  const std::string without_saturday = whole.substr(0, whole.size() - 2 - 4 * 24);
  EXPECT_THROW(Load<CFtpThrottleData>(without_saturday + Hex("0000")), CArchiveException);

  schedule.SetZoneSpeed(6, 3, -1);
  EXPECT_THROW(Load<CFtpThrottleData>(Store(schedule)), CArchiveException);
}

}  // namespace
}  // namespace harbix::test
