#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "engine/messages/host_info.h"
#include "engine/messages/records.h"
#include "engine/messages/request.h"
#include "engine/messages/statistics.h"
#include "engine/throttle/schedule.h"
#include "platform/core/exception.h"
#include "tests/engine/messages/wire.h"

namespace harbix::test {
namespace {

class WireFormatTest : public testing::Test {
 protected:
  WireFormatTest() { os::FreezeClock(CTime(0x11223344)); }

  /// `message` is stored as `bytes` and loaded from them, and from nothing shorter.
  template <typename Message>
  static void ExpectWireForm(const Message& message, const std::string& bytes) {
    EXPECT_EQ(Store(message), bytes);
    EXPECT_EQ(Store(Load<Message>(bytes)), bytes);
    for (size_t length = 0; length < bytes.size(); ++length) {
      EXPECT_THROW(Load<Message>(bytes.substr(0, length)), CArchiveException) << length;
    }
  }

  static std::string Zeros(size_t count) { return std::string(count, '\0'); }

  const TimedValues first_list_ = {{CTime(0x0A0B0C0D), 0x0102}};
  const TimedValues second_list_ = {{CTime(1), -2}, {CTime(3), 4}};
  const std::string first_bytes_ = Hex("0100  0000000000000000 0D0C0B0A 00000000 0201000000000000");
  const std::string second_bytes_ =
      Hex("0200  0000000000000000 01000000 00000000 FEFFFFFFFFFFFFFF"
          "      0000000000000000 03000000 00000000 0400000000000000");
};

TEST_F(WireFormatTest, Request) {
  CFtpReqMsg message;
  ExpectWireForm(message, Hex("05 44332211  00 00 00 00 00 FFFFFFFF FFFEFF00 FFFEFF00"
                              "00  00 FFFFFFFF 00 00 00  00 00  00 00 00"));

  message.want_system_info = 1;
  message.want_os_info = 2;
  message.want_sessions = 3;
  message.want_events = 4;
  message.disconnect = 5;
  message.session_index = 6;
  message.session_address = u"7";
  message.password = u"8é";
  message.want_share_points = 9;
  message.report_kind = 10;
  message.report_index = 11;
  message.want_transfer_stats = 12;
  message.want_session_stats = 13;
  message.want_network_stats = 14;
  message.want_schedule = 15;
  message.second_action = 16;
  message.want_file_events = 17;
  message.reserved[0] = 18;
  message.reserved[1] = 19;
  ExpectWireForm(message, Hex("05 44332211  01 02 03 04 05 06000000 FFFEFF01 3700 FFFEFF02 3800E900"
                              "09  0A 0B000000 0C 0D 0E  0F 10  11 12 13"));
}

TEST_F(WireFormatTest, SystemInformation) {
  CFtpSysMsg message;
  std::ranges::copy(std::array{1, 2, 3}, message.bytes);
  std::ranges::copy(std::array{4, 5, 8}, message.quantities);
  message.number = 6;
  message.text = u"7";
  message.time = CTime(9);
  ExpectWireForm(message, Hex("03 44332211  01 02 03 0400000000000000 0500000000000000 06000000"
                              "FFFEFF01 3700  0800000000000000 09000000"));
}

TEST_F(WireFormatTest, OperatingSystemInformation) {
  CFtpOsMsg message;
  std::ranges::copy(std::array{1, 8}, message.bytes);
  std::ranges::copy(std::array{2, 3, 4, 5, 6, 9}, message.numbers);
  std::ranges::copy(std::array{10, 11, 12, 13}, message.quantities[0]);
  std::ranges::copy(std::array{16, 17, 18, 19}, message.quantities[1]);
  std::ranges::copy(std::array{u"a", u"b", u"c", u"d"}, message.texts);
  ExpectWireForm(message,
                 Hex("02 44332211  01 02000000 03000000 04000000 05000000 06000000 FFFEFF01 6100"
                     "08 09000000"
                     "0A00000000000000 0B00000000000000 0C00000000000000 0D00000000000000"
                     "FFFEFF01 6200 FFFEFF01 6300"
                     "1000000000000000 1100000000000000 1200000000000000 1300000000000000"
                     "FFFEFF01 6400"));
}

TEST_F(WireFormatTest, SessionRecord) {
  CFtpConnMsg message;
  ExpectWireForm(message,
                 Hex("01 44332211  FFFFFFFF 00 00000000 FFFEFF00 FFFEFF00 FFFEFF00 FFFEFF00"));

  message.id = 2;
  message.secured = 1;
  message.minutes = 0x130;
  message.user = u"u";
  message.peer = u"p";
  message.last_command = u"c";
  message.directory = u"d";
  ExpectWireForm(message, Hex("01 44332211  02000000 01 30010000"
                              "FFFEFF01 7500 FFFEFF01 7000 FFFEFF01 6300 FFFEFF01 6400"));
}

TEST_F(WireFormatTest, Event) {
  CFtpEventMsg message;
  message.code = 0x4020;
  message.text = u"abc";
  ExpectWireForm(message, Hex("01 44332211  FFFFFFFF 2040 FFFEFF03 610062006300"));
}

TEST_F(WireFormatTest, SharePoint) {
  CFtpSharePtMsg message;
  message.id = 1;
  message.name = u"n";
  message.path = u"\\";
  message.space_total = 0x100000005;
  message.space_part = 6;
  message.usage_history = first_list_;
  ExpectWireForm(message, Hex("02 44332211  01000000 FFFEFF01 6E00 FFFEFF01 5C00 00000000"
                              "0500000001000000 0600000000000000") +
                              first_bytes_);
}

TEST_F(WireFormatTest, Report) {
  CFtpReportMsg message;
  message.kind = FTP_HIST_TRANSFERS;
  message.index = 1;
  message.samples = second_list_;
  ExpectWireForm(message, Hex("01 44332211  08 01000000") + second_bytes_);
}

TEST_F(WireFormatTest, TransferStatistics) {
  CFtpXferMsg message;
  message.files_uploaded = 1;
  message.files_downloaded = 2;
  message.bytes_uploaded = 3;
  message.bytes_downloaded = 4;
  message.downloads_per_hour = first_list_;
  message.uploads_per_hour = second_list_;
  ExpectWireForm(message,
                 Hex("01 44332211"
                     "0100000000000000 0200000000000000 0300000000000000 0400000000000000") +
                     Zeros(5 * 8) + first_bytes_ + second_bytes_);
}

TEST_F(WireFormatTest, SessionStatistics) {
  CFtpUserMsg message;
  message.active = 1;
  message.rejected = 2;
  message.accepted = 3;
  message.ended_by_idle_timeout = 4;
  message.ended_by_error = 5;
  message.ended_by_peer = 6;
  message.ended_by_shutdown = 7;
  message.ended_otherwise = 8;
  message.ended_by_failed_logins = 9;
  message.pool_size = 11;
  message.accepted_per_hour = first_list_;
  message.rejected_per_hour = second_list_;
  ExpectWireForm(message, Hex("01 44332211"
                              "0100000000000000 0200000000000000 0300000000000000 0400000000000000"
                              "0500000000000000 0600000000000000 0700000000000000 0800000000000000"
                              "0900000000000000 0000000000000000 0B000000") +
                              Zeros(4 * 4) + first_bytes_ + second_bytes_);
}

TEST_F(WireFormatTest, NetworkStatistics) {
  CFtpNetMsg message;
  message.listen_address = u"1";
  message.bytes_received = 2;
  message.bytes_sent = 3;
  message.socket_count = 6;
  message.listen_port = 21;
  message.received_per_hour = first_list_;
  message.sent_per_hour = second_list_;
  ExpectWireForm(message, Hex("01 44332211  FFFEFF01 3100 0200000000000000 0300000000000000"
                              "00000000 00000000 06000000 00000000 00000000 15000000 00000000 00") +
                              Zeros(6 * 4) + first_bytes_ + second_bytes_);
}

TEST_F(WireFormatTest, Schedule) {
  CFtpThrottleData message;
  message.password = u"p";
  message.enabled = true;
  std::string bytes = Hex("01 44332211  FFFEFF01 7000 01000000");
  for (size_t day = 0; day < 6; ++day) {
    ASSERT_TRUE(message.SetDay(day, first_list_));
    bytes += first_bytes_;
  }
  ASSERT_TRUE(message.SetDay(6, {{CTime(1), 2}, {CTime(3), 4}}));
  bytes +=
      Hex("0200  0000000000000000 01000000 00000000 0200000000000000"
          "      0000000000000000 03000000 00000000 0400000000000000");
  ExpectWireForm(message, bytes);
  EXPECT_EQ(Load<CFtpThrottleData>(bytes), message);
}

TEST_F(WireFormatTest, FileEvent) {
  CFtpFileEventMsg message;
  message.sequence = 7;
  message.flags = 0x21;
  message.kind = 1;
  message.file = u"f";
  message.user = u"u";
  message.start = CTime(6);
  message.file_bytes = 8;
  message.data_bytes = 9;
  ExpectWireForm(message, Hex("01 44332211  07000000 21 01 FFFEFF01 6600 FFFEFF01 7500"
                              "06000000 44332211 0800000000000000 0900000000000000"));
}

TEST_F(WireFormatTest, OlderVersionsEndEarlier) {
  const auto size_at = [](auto message, uint8_t version) {
    message.version = version;
    return Store(message).size();
  };
  EXPECT_EQ(size_at(CFtpReqMsg(), 1), 22U);
  EXPECT_EQ(size_at(CFtpReqMsg(), 2), 23U);
  EXPECT_EQ(size_at(CFtpReqMsg(), 3), 31U);
  EXPECT_EQ(size_at(CFtpReqMsg(), 4), 33U);
  EXPECT_EQ(size_at(CFtpSysMsg(), 1), 28U);
  EXPECT_EQ(size_at(CFtpSysMsg(), 2), 32U);
  EXPECT_EQ(size_at(CFtpOsMsg(), 1), 107U);
  EXPECT_EQ(size_at(CFtpSharePtMsg(), 1), 37U);
}

TEST_F(WireFormatTest, ReadsAnOldConsolesRequestWithSingleByteTexts) {
  const auto request = Load<CFtpReqMsg>(Hex("01 00000000  00 00 01 00 00 FFFFFFFF 00 02 7077"));
  EXPECT_EQ(request.want_sessions, 1);
  EXPECT_EQ(request.password, u"pw");
  EXPECT_EQ(request.want_share_points, 0);
  EXPECT_EQ(request.report_index, NO_INDEX);
}

TEST_F(WireFormatTest, IgnoresTheGapsInASample) {
  const auto report = Load<CFtpReportMsg>(
      Hex("01 00000000  02 00000000  0100 AAAAAAAAAAAAAAAA 0D0C0B0A BBBBBBBB 0201000000000000"));
  EXPECT_EQ(report.samples, first_list_);
}

TEST_F(WireFormatTest, RefusesACountBeyondThePayload) {
  EXPECT_THROW(Load<CFtpReportMsg>(Hex("01 00000000  02 00000000  FFFF FFFFFFFF") + Zeros(48)),
               CArchiveException);
}

}  // namespace
}  // namespace harbix::test
