#include "engine/controller/history.h"

#include <limits>

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

CTime At(int hour, int minute = 0) {
  return CTime::FromLocal({2024, 1, 15, hour, minute});
}

TEST(HistoryTest, HoldsOneSampleForEachHour) {
  CHistory history;
  EXPECT_EQ(history.GetHourValue(At(9)), 0);
  history.SetHourValue(At(9, 5), 1);
  history.SetHourValue(At(9, 59), 2);
  EXPECT_EQ(history.GetHourValue(At(9)), 2);
  EXPECT_EQ(history.GetHourValue(At(10)), 0);

  history.SetHourValue(At(10), 3);
  history.SetHourValue(At(10 + 24), 4);
  EXPECT_EQ(history.GetSamples(), (TimedValues{{At(9, 59), 2}, {At(10 + 24), 4}}));
}

TEST(HistoryTest, ForgetsWhatIsOlderThanAWeek) {
  CHistory history;
  for (int hour = 0; hour < 170; ++hour) history.SetHourValue(At(hour), hour);
  ASSERT_EQ(history.GetSamples().size(), 168U);
  EXPECT_EQ(history.GetSamples().front().GetValue(), 2);
  EXPECT_EQ(history.GetSamples().back().GetValue(), 169);
}

TEST(HistoryTest, AddsUpACountersGrowthWithinTheHour) {
  CCounterHistory history;
  history.Sample(At(9), 10);
  history.Sample(At(9, 30), 25);
  history.Sample(At(10), 27);
  history.ResetBase();
  history.Sample(At(10, 1), 5);
  EXPECT_EQ(history.GetSamples(), (TimedValues{{At(9, 30), 25}, {At(10, 1), 7}}));

  history.Sample(At(11), std::numeric_limits<uint64_t>::max() - 3);
  history.Sample(At(12), 10);
  EXPECT_EQ(history.GetHourValue(At(12)), 13);
}

}  // namespace
}  // namespace harbix::test
