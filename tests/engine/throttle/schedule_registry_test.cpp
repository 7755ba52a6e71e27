#include "engine/throttle/schedule_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/registry.h"

namespace harbix::test {
namespace {

using testing::Optional;
using testing::UnorderedElementsAreArray;

const CString KEY = u"SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\Throttle";

void ExpectKey(const CString& key, const RegistryValues& values) {
  EXPECT_THAT(os::ReadRegistryKey(key), Optional(UnorderedElementsAreArray(values)));
}

TEST(ScheduleRegistryTest, ReplacesTheStoredScheduleAndReadsItBack) {
  ASSERT_TRUE(os::WriteRegistryKey(KEY + u"\\Day09", {{u"Stale", u"1"}}));
  CFtpThrottleData saved;
  saved.enabled = true;
  saved.creation_time = CTime(3'000'000'000);
  saved.SetZoneStart(6, 3, CTime(1234));
  saved.SetZoneSpeed(6, 3, 5'000'000'000);
  ASSERT_TRUE(SaveScheduleToRegistry(saved));

  ExpectKey(KEY, {{u"State", u"true"},
                  {u"DefaultSpeed", u"1000"},
                  {u"Version", u"1"},
                  {u"Timestamp", u"3000000000"}});
  ExpectKey(KEY + u"\\Day06\\Zone03", {{u"StartTime", u"1234"}, {u"MaxSpeed", u"5000000000"}});
  EXPECT_FALSE(os::ReadRegistryKey(KEY + u"\\Day09"));

  CFtpThrottleData loaded;
  ASSERT_TRUE(LoadScheduleFromRegistry(loaded));
  EXPECT_EQ(loaded, saved);

  ASSERT_TRUE(DeleteScheduleKey());
  EXPECT_FALSE(LoadScheduleFromRegistry(loaded));
  EXPECT_EQ(loaded, saved);
}

TEST(ScheduleRegistryTest, PassesOverWhatIsMissingOrUnusable) {
  os::WriteRegistryKey(KEY, {{u"State", u"TRUE"}, {u"Timestamp", u"soon"}});
  os::WriteRegistryKey(KEY + u"\\Day00\\Zone00", {{u"MaxSpeed", u"1"}});
  os::WriteRegistryKey(KEY + u"\\Day00\\Zone01", {{u"StartTime", u"2"}, {u"MaxSpeed", u""}});
  os::WriteRegistryKey(KEY + u"\\Day00\\Zone02", {{u"StartTime", u"3"}, {u"MaxSpeed", u"-3"}});
  os::WriteRegistryKey(KEY + u"\\Day00\\Zone03", {{u"StartTime", u"4"}, {u"MaxSpeed", u"0"}});

  CFtpThrottleData loaded;
  CFtpThrottleData expected = loaded;
  expected.enabled = true;
  expected.SetZoneStart(0, 3, CTime(4));
  expected.SetZoneSpeed(0, 3, 0);
  ASSERT_TRUE(LoadScheduleFromRegistry(loaded));
  EXPECT_EQ(loaded, expected);
}

TEST(ScheduleRegistryTest, KeepsTheStoredScheduleWhenTheNewOneDoesNotFit) {
  const CFtpThrottleData stored;
  ASSERT_TRUE(SaveScheduleToRegistry(stored));
  for (const size_t zone_count : {3, 5}) {
    CFtpThrottleData odd;
    ASSERT_TRUE(odd.SetDay(2, TimedValues(zone_count)));
    EXPECT_FALSE(SaveScheduleToRegistry(odd));
    EXPECT_FALSE(LoadScheduleFromRegistry(odd));
  }

  CFtpThrottleData loaded;
  ASSERT_TRUE(LoadScheduleFromRegistry(loaded));
  EXPECT_EQ(loaded, stored);
}

}  // namespace
}  // namespace harbix::test
