/*
 * Checks the byte quota that the engine derives from the current zone's speed and the number of
 * active sessions. Both the schedule and the session count are static in the engine and outlive a
 * test, so the fixture puts them back afterwards.
 */
#include "engine/throttle/throttle_socket_engine.h"

#include <limits>

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

class GovernorTest : public testing::Test {
 protected:
  // Starts one second before zone 1, which begins at 06:00, so that a small advance crosses the
  // border.
  void SetUp() override {
    os::FreezeClock(CTime::FromLocal({2024, 1, 15, 5, 59, 59}));  // A Monday.
    ASSERT_TRUE(engine_.Startup());
    schedule_.enabled = true;
  }

  void TearDown() override {
    CThrottleSocketEngine::SetSchedule({});
    CThrottleSocketEngine::SetActiveSessionCount(1);
  }

  uint32_t QuotaAfter(std::chrono::seconds span) {
    os::AdvanceClock(span);
    for (int wake = 0; wake < 3; ++wake) engine_.Wake();
    return CThrottleSocketEngine::GetThrottleQuota();
  }

  CThrottleSocketEngine engine_;
  CFtpThrottleData schedule_;
};

TEST_F(GovernorTest, ThrottlesOnlyWhileTheScheduleIsEnabled) {
  EXPECT_FALSE(CThrottleSocketEngine::IsThrottleEnabled());
  CThrottleSocketEngine::SetSchedule(schedule_);
  EXPECT_TRUE(CThrottleSocketEngine::IsThrottleEnabled());
  EXPECT_EQ(CThrottleSocketEngine::GetSchedule(), schedule_);
  CThrottleSocketEngine::SetSchedule({});
  EXPECT_FALSE(CThrottleSocketEngine::IsThrottleEnabled());
}

TEST_F(GovernorTest, SharesTheSpeedAmongTheSessions) {
  // The quota is speed times 1024 divided by the sessions, with 0 sessions taken as 1, and is held
  // between 1 and 0xFFFFFFFF. 1000 for 3 sessions gives 1,024,000 / 3 = 341,333. The division
  // comes before the upper limit: 4,194,304 for 2 is 2^32 / 2 = 0x80000000.
  const struct {
    int64_t speed;
    size_t sessions;
    uint32_t quota;
  } cases[] = {
      {1000, 0, 1'024'000},
      {1000, 1, 1'024'000},
      {1000, 3, 341'333},
      {0, 1, 1},
      {1, 2000, 1},
      {4'194'304, 1, 0xFFFFFFFF},
      {4'194'304, 2, 0x80000000},
      {int64_t{1} << 54, 2, 0xFFFFFFFF},  // 2^64 bytes, which must not wrap round to a standstill.
      {std::numeric_limits<int64_t>::max(), 1, 0xFFFFFFFF},
  };
  for (const auto& [speed, sessions, quota] : cases) {
    schedule_.SetAllZoneSpeeds(speed);
    CThrottleSocketEngine::SetSchedule(schedule_);
    CThrottleSocketEngine::SetActiveSessionCount(sessions);
    EXPECT_EQ(CThrottleSocketEngine::GetThrottleQuota(), quota) << speed << " / " << sessions;
  }
}

TEST_F(GovernorTest, FollowsTheClockIntoAnotherZoneWithinTenSeconds) {
  schedule_.SetZoneSpeed(1, 0, 1);
  schedule_.SetZoneSpeed(1, 1, 2);
  CThrottleSocketEngine::SetSchedule(schedule_);
  // It is 06:00:08 here and zone 1 has begun, yet the quota is still that of zone 0; the tenth
  // second brings the new one. Setting the clock back an hour takes effect without another ten
  // seconds of waiting.
  EXPECT_EQ(QuotaAfter(9s), 1024U);
  EXPECT_EQ(QuotaAfter(1s), 2048U);
  EXPECT_EQ(QuotaAfter(-1h), 1024U);
}

}  // namespace
}  // namespace harbix::test
