/*
 * Checks the period at which the device is kept awake, worked out from the idle timeouts in the
 * registry, and which power save schemes keep it awake with and without a client.
 */
#include "app/shell/keep_awake.h"

#include <gtest/gtest.h>

#include "app/settings/app_settings.h"
#include "platform/core/registry.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

TEST(KeepAwakeTest, ThePeriodIsASecondShortOfTheIdleTimeout) {
  EXPECT_EQ(GetKeepAwakePeriod(), 59s);

  // A battery timeout of 0 gives no period, nor does 1, which would leave 0 seconds. In the first
  // row 120 beats 180 and the smaller wake-up value does not count; in the second the external
  // timeout is 0, so the wake-up value does: 60 - 1 = 59.
  const struct {
    CString battery, external, wake_up;
    std::optional<std::chrono::seconds> period;
  } cases[] = {
      {u"180", u"120", u"60", 119s},    {u"180", u"0", u"60", 59s},
      {u"180", u"300", u"200", 179s},   {u"0", u"120", u"60", std::nullopt},
      {u"1", u"0", u"0", std::nullopt}, {u"soon", u"-3", u"", 59s},
  };
  for (const auto& [battery, external, wake_up, period] : cases) {
    ASSERT_TRUE(os::WriteRegistryKey(u"SYSTEM\\Power", {{u"BatteryIdleTimeout", battery},
                                                        {u"ExternalIdleTimeout", external},
                                                        {u"WakeUpIdleTimeout", wake_up}}));
    EXPECT_EQ(GetKeepAwakePeriod(), period) << ToCodePage(battery) << " " << ToCodePage(external);
  }
}

TEST(KeepAwakeTest, FollowsThePowerSaveScheme) {
  CAppSettings settings;
  const struct {
    int scheme;
    bool when_idle, when_in_use;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {3, false, false}};
  for (const auto& [scheme, when_idle, when_in_use] : cases) {
    SetIntSetting(setting::POWER_SAVE_OPT, scheme);
    EXPECT_EQ(ShouldKeepAwake(false), when_idle) << scheme;
    EXPECT_EQ(ShouldKeepAwake(true), when_in_use) << scheme;
  }
}

}  // namespace
}  // namespace harbix::test
