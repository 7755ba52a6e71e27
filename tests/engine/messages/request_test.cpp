#include "engine/messages/request.h"

#include <gtest/gtest.h>

#include "tests/engine/messages/wire.h"

namespace harbix::test {
namespace {

TEST(RequestMergeTest, AddsWishesAndReplacesThePassword) {
  os::FreezeClock(CTime(1));
  CFtpReqMsg stored;
  // Every byte that is a wish, and the two reserved ones.
  stored.Merge(
      Load<CFtpReqMsg>(Hex("05 00000000  07 07 07 07 00 FFFFFFFF 00 01 61"
                           "07  00 FFFFFFFF 07 07 07  07 00  07 07 07")));
  EXPECT_EQ(stored.password, u"a");

  stored.Merge(CFtpReqMsg());
  EXPECT_EQ(Store(stored), Hex("05 01000000  01 01 01 01 00 FFFFFFFF FFFEFF00 FFFEFF00"
                               "01  00 FFFFFFFF 01 01 01  01 00  01 00 00"));
}

TEST(RequestMergeTest, KeepsAReportThatIsStillWaiting) {
  CFtpReqMsg stored;
  CFtpReqMsg incoming;
  incoming.report_kind = FTP_HIST_NETWORK;
  incoming.report_index = 1;
  stored.Merge(incoming);

  incoming.report_kind = FTP_HIST_TRANSFERS;
  incoming.report_index = 0;
  stored.Merge(incoming);
  EXPECT_EQ(stored.report_kind, FTP_HIST_NETWORK);
  EXPECT_EQ(stored.report_index, 1);

  stored.ClearReport();
  stored.Merge(incoming);
  EXPECT_EQ(stored.report_kind, FTP_HIST_TRANSFERS);
  EXPECT_EQ(stored.report_index, 0);
}

TEST(RequestMergeTest, TakesADisconnectWhileTheSecondActionIsSet) {
  CFtpReqMsg stored;
  stored.second_action = 1;
  CFtpReqMsg incoming;
  incoming.disconnect = 1;
  incoming.session_index = 3;
  incoming.session_address = u"127.0.0.9";
  stored.Merge(incoming);

  EXPECT_EQ(stored.second_action, 1);
  EXPECT_EQ(stored.disconnect, 1);
  EXPECT_EQ(stored.session_index, 3);
  EXPECT_EQ(stored.session_address, u"127.0.0.9");
}

}  // namespace
}  // namespace harbix::test
