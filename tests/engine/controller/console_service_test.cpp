#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/vfs/share_points.h"
#include "tests/engine/console/console_fixture.h"
#include "tests/support/ftp_client.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Property;

auto HoldsOnly(int64_t value) {
  return ElementsAre(Property(&CTimedValue::GetValue, value));
}

CFtpReqMsg ReportRequest(uint8_t kind, int32_t index) {
  CFtpReqMsg request = Wish();
  request.report_kind = kind;
  request.report_index = index;
  return request;
}

/// A host that uses what the engine leaves to it.
class CInformativeController : public CTestController {
 public:
  using CTestController::CTestController;
  using CTestController::GetEventLog;

  void OnSend(CFtpSocket* socket) override {
    ++send_events;
    CTestController::OnSend(socket);
  }

  int send_events = 0;

 private:
  bool FillSysMsg(CFtpSysMsg& message) override {
    message.text = u"system";
    return true;
  }

  bool FillOsMsg(CFtpOsMsg& message) override {
    message.texts[0] = u"os";
    return true;
  }

  bool FillSharePtMsg(size_t index, CFtpSharePtMsg& message) override {
    message.space_total = 3 << 20;
    message.space_part = (3 << 20) - 1;
    return CTestController::FillSharePtMsg(index, message);
  }
};

class ConsoleServiceTest : public ConsoleFixture {
 protected:
  void Start() {
    host_.Start();
    console_ = CConsole(port_);
  }

  template <typename Record>
  std::vector<Record> AskList(uint8_t CFtpReqMsg::*wish, MessageType type) {
    console_.Request(Wish(wish));
    std::vector<Record> records;
    for (Record record; (record = console_.Expect<Record>(type)).id != NO_INDEX;) {
      records.push_back(record);
    }
    return records;
  }

  std::vector<CFtpConnMsg> AskSessions() {
    return AskList<CFtpConnMsg>(&CFtpReqMsg::want_sessions, FTP_MSG_CONNECTION);
  }

  TimedValues AskHistory(HistoryKind kind, int32_t index) {
    console_.Request(ReportRequest(kind, index));
    const auto report = console_.Expect<CFtpReportMsg>(FTP_MSG_REPORT);
    EXPECT_EQ(report.kind, kind);
    EXPECT_EQ(report.index, index);
    return report.samples;
  }

  void Disconnect(int32_t id, CStringView address) {
    CFtpReqMsg request = Wish(&CFtpReqMsg::disconnect);
    request.session_index = id;
    request.session_address = address;
    console_.Request(request);
    console_.AskSessionStats();
  }

  void AwaitActiveCount(size_t count) {
    host_.TickUntil([&] { return host_.GetController().GetActiveSessionCount() == count; });
  }

  void Reconnect() {
    console_.ShutDownSending();
    EXPECT_EQ(console_.ReceiveToEnd(), "");
    console_ = CConsole(port_);
  }

  CConsole console_;
};

TEST_F(ConsoleServiceTest, ReportsTransfersAsTotalsHistoriesAndEvents) {
  Start();
  CFtpClient client(host_.GetPort());
  client.LogIn("anonymous", "me@test");
  client.Upload("STOR a.txt", "12345");
  client.Download("RETR a.txt");
  client.Download("RETR a.txt", 2);

  console_.Request(Wish(&CFtpReqMsg::want_transfer_stats, &CFtpReqMsg::want_file_events));
  const auto totals = console_.Expect<CFtpXferMsg>(FTP_MSG_XFERSTATS);
  EXPECT_EQ(totals.files_uploaded, 1U);
  EXPECT_EQ(totals.files_downloaded, 2U);
  EXPECT_EQ(totals.bytes_uploaded, 5U);
  EXPECT_EQ(totals.bytes_downloaded, 8U);
  EXPECT_THAT(totals.uploads_per_hour, HoldsOnly(1));
  EXPECT_THAT(totals.downloads_per_hour, HoldsOnly(2));

  const struct {
    int32_t sequence;
    uint8_t flags;
    uint64_t bytes;
  } transfers[] = {{0, 0x22, 5}, {1, 0x21, 5}, {2, 0x61, 3}};
  for (const auto& [sequence, flags, bytes] : transfers) {
    const auto event = console_.Expect<CFtpFileEventMsg>(FTP_MSG_FILEEVENT);
    EXPECT_EQ(event.sequence, sequence);
    EXPECT_EQ(event.flags, flags);
    EXPECT_EQ(event.kind, 1);
    EXPECT_EQ(event.user, u"me@test");
    EXPECT_TRUE(event.file.ends_with(u"a.txt"));
    EXPECT_EQ(event.file_bytes, bytes);
    EXPECT_EQ(event.data_bytes, bytes);
  }

  // The same console gets only what is new, and only when it asks; the next one gets everything.
  client.Download("RETR a.txt");
  EXPECT_THAT(AskHistory(FTP_HIST_TRANSFERS, 0), HoldsOnly(1));
  EXPECT_THAT(AskHistory(FTP_HIST_TRANSFERS, 1), HoldsOnly(3));
  console_.Request(Wish(&CFtpReqMsg::want_file_events));
  EXPECT_EQ(console_.Expect<CFtpFileEventMsg>(FTP_MSG_FILEEVENT).sequence, 3);
  Reconnect();
  console_.Request(Wish(&CFtpReqMsg::want_file_events));
  EXPECT_EQ(console_.Expect<CFtpFileEventMsg>(FTP_MSG_FILEEVENT).sequence, 0);
}

TEST_F(ConsoleServiceTest, ReportsWhySessionsEnded) {
  os::FreezeClock(CTime::FromLocal({2024, 1, 15, 9}));
  host_.Set(setting::NET_MAX_CONNECTION, u"9");
  host_.Set(setting::NET_LOGINS_PER_IP, u"1");
  host_.Set(setting::SYS_LOGIN_ATTEMPTS, u"1");
  host_.EnableTls();
  Start();

  // Each reason a different number of times, so that no two can be mixed up.
  const auto visit = [&](int times, const std::function<void(CFtpClient&)>& ending) {
    for (int i = 0; i < times; ++i) {
      CFtpClient client(host_.GetPort());
      ending(client);
      client.GetControl().Close();
      AwaitActiveCount(0);
    }
  };
  visit(1, [&](CFtpClient& client) {
    os::AdvanceClock(301s);
    host_.Tick();
    EXPECT_EQ(client.ReadReply().code, 421);
  });
  visit(2, [](CFtpClient& client) {
    client.Converse({{"AUTH TLS", 234}});
    client.GetControl().Send("this is no handshake\r\n");
    client.GetControl().ReceiveToEnd();
  });
  visit(3, [](CFtpClient& client) { client.Converse({{"QUIT", 221}}); });
  visit(4, [&](CFtpClient&) { Disconnect(0, u"127.0.0.1"); });
  visit(5, [](CFtpClient& client) {
    client.GetControl().Send("USER admin\r\nPASS wrong\r\nNOOP\r\n");
    client.GetControl().ReceiveToEnd();
  });
  const CFtpClient staying(host_.GetPort());
  for (int i = 0; i < 6; ++i) CPeer(host_.GetPort()).ReceiveToEnd();

  const CFtpUserMsg stats = console_.AskSessionStats();
  EXPECT_EQ(stats.ended_by_shutdown, 0U);
  EXPECT_EQ(stats.ended_by_idle_timeout, 1U);
  EXPECT_EQ(stats.ended_by_error, 2U);
  EXPECT_EQ(stats.ended_by_peer, 3U);
  EXPECT_EQ(stats.ended_otherwise, 4U);
  EXPECT_EQ(stats.ended_by_failed_logins, 5U);
  EXPECT_EQ(stats.rejected, 6U);
  EXPECT_EQ(stats.accepted, 16U);
  EXPECT_EQ(stats.active, 1U);
  EXPECT_EQ(stats.pool_size, 9U);
  EXPECT_THAT(stats.accepted_per_hour, HoldsOnly(16));
  EXPECT_THAT(stats.rejected_per_hour, HoldsOnly(6));
  EXPECT_THAT(AskHistory(FTP_HIST_SESSIONS, 0), HoldsOnly(16));
  EXPECT_THAT(AskHistory(FTP_HIST_SESSIONS, 1), HoldsOnly(6));
}

TEST_F(ConsoleServiceTest, ReportsTheNetwork) {
  const uint64_t received_before = CSocketEngine::GetTotalBytesReceived();
  const uint64_t sent_before = CSocketEngine::GetTotalBytesSent();
  Start();
  CFtpClient client(host_.GetPort());
  const std::string request = Frame(FTP_MSG_REQUEST, Store(Wish(&CFtpReqMsg::want_network_stats)));
  console_.Send(request);

  const auto stats = console_.Expect<CFtpNetMsg>(FTP_MSG_NETSTATS);
  EXPECT_EQ(stats.listen_address, u"0.0.0.0");
  EXPECT_EQ(stats.listen_port, host_.GetPort());
  EXPECT_EQ(stats.socket_count, 4U);
  EXPECT_EQ(stats.bytes_received - received_before, request.size());
  EXPECT_EQ(stats.bytes_sent - sent_before, client.GetGreeting().text.size() + 2);
  EXPECT_THAT(stats.received_per_hour, HoldsOnly(stats.bytes_received));
  EXPECT_THAT(stats.sent_per_hour, HoldsOnly(stats.bytes_sent));

  const auto sent = static_cast<int64_t>(CSocketEngine::GetTotalBytesSent());
  EXPECT_THAT(AskHistory(FTP_HIST_NETWORK, 1), HoldsOnly(sent));

  host_.GetController().StopService(false);
  console_.Send(request);
  EXPECT_EQ(console_.Expect<CFtpNetMsg>(FTP_MSG_NETSTATS).listen_port, 0U);
}

TEST_F(ConsoleServiceTest, ListsTheSessionsWithoutTheirPasswords) {
  host_.EnableTls();
  Start();
  EXPECT_TRUE(AskSessions().empty());

  const CTime start = CTime::Now();
  CFtpClient guest(host_.GetPort(), "127.0.0.2");
  guest.LogIn("anonymous", "me@test");
  guest.Converse({{"NOOP", 200}});
  os::AdvanceClock(179s);
  CFtpClient admin(host_.GetPort(), "127.0.0.3");
  admin.Secure();
  admin.Converse({{"USER admin", 331}, {"pAsS secret", 230}});
  host_.Tick();

  const auto fields = [](const CFtpConnMsg& record) {
    return ToCodePage(Format("{} {} {} {} {} [{}] {}", record.id, record.secured, record.minutes,
                             record.user, record.peer, record.last_command, record.directory));
  };
  const auto sessions = AskSessions();
  ASSERT_EQ(sessions.size(), 2U);
  EXPECT_EQ(fields(sessions[0]), "0 0 2 me@test 127.0.0.2 [NOOP] \\pub\\");
  EXPECT_EQ(fields(sessions[1]), "1 1 0 admin 127.0.0.3 [PASS *] \\");
  EXPECT_EQ(sessions[0].creation_time, start);
}

TEST_F(ConsoleServiceTest, DisconnectsTheSessionThatAFreshListNames) {
  Start();
  CFtpClient gone(host_.GetPort());
  CFtpClient victim(host_.GetPort());
  CFtpClient bystander(host_.GetPort());
  victim.LogIn("writer", "secret");
  bystander.LogIn();
  gone.GetControl().Close();
  AwaitActiveCount(2);

  const CFtpConnMsg record = AskSessions().at(0);
  ASSERT_EQ(record.user, u"writer");
  Disconnect(record.id, u"127.0.0.2");
  Disconnect(2, record.peer);
  Disconnect(-1, record.peer);
  victim.Converse({{"NOOP", 200}});

  Disconnect(record.id, record.peer);
  bystander.Converse({{"NOOP", 200}});
  EXPECT_EQ(victim.GetControl().ReceiveToEnd(), "");

  // The request is used up: it does not hit the session that moves into that place.
  AwaitActiveCount(1);
  console_.AskSessionStats();
  bystander.Converse({{"NOOP", 200}});
}

TEST_F(ConsoleServiceTest, ListsTheSharePointsWithTheHistoriesThatTheyHave) {
  host_.UseController<CInformativeController>();
  Start();
  AddSharePoint(u"late", u"\\Windows", false);

  const auto shares = AskList<CFtpSharePtMsg>(&CFtpReqMsg::want_share_points, FTP_MSG_SHAREPOINT);
  ASSERT_EQ(shares.size(), 2U);
  EXPECT_EQ(shares[0].name, u"pub");
  EXPECT_EQ(shares[0].path, u"\\My Documents\\");
  EXPECT_THAT(shares[0].usage_history, HoldsOnly(66));
  EXPECT_EQ(shares[1].id, 1);
  EXPECT_TRUE(shares[1].usage_history.empty());
  EXPECT_THAT(AskHistory(FTP_HIST_SHAREPOINT, 0), HoldsOnly(66));
}

TEST_F(ConsoleServiceTest, DropsARequestForAHistoryThatDoesNotExist) {
  Start();
  for (const auto& [kind, index] : {std::pair(1, 1), {2, 2}, {3, 0}, {4, -1}, {0x10, 2}}) {
    console_.Request(ReportRequest(kind, index));
  }
  EXPECT_TRUE(AskHistory(FTP_HIST_RESERVED, 1).empty());
}

TEST_F(ConsoleServiceTest, AWishThatTheHostCannotFillHoldsUpOnlyThatConnection) {
  Start();
  console_.Request(Wish(&CFtpReqMsg::want_system_info, &CFtpReqMsg::want_schedule));
  host_.Tick();
  Reconnect();
  console_.AskSessionStats();
}

TEST_F(ConsoleServiceTest, SendsWhatAHostSupplies) {
  auto& controller = host_.UseController<CInformativeController>();
  CFtpEventMsg event;
  event.text = u"event";
  controller.GetEventLog().Append(event);
  Start();

  console_.Request(
      Wish(&CFtpReqMsg::want_events, &CFtpReqMsg::want_os_info, &CFtpReqMsg::want_system_info));
  EXPECT_EQ(console_.Expect<CFtpSysMsg>(FTP_MSG_SYSINFO).text, u"system");
  EXPECT_EQ(console_.Expect<CFtpOsMsg>(FTP_MSG_OSINFO).texts[0], u"os");
  EXPECT_EQ(console_.Expect<CFtpEventMsg>(FTP_MSG_EVENT).text, u"event");
  console_.AskSessionStats();
}

TEST_F(ConsoleServiceTest, ASlowConsoleGetsEveryMessageWholeAndNeverSpins) {
  auto& controller = host_.UseController<CInformativeController>();
  host_.EnableTls();
  host_.Start();
  const CString long_name(30'000, u'x');
  for (int i = 0; i < 256; ++i) controller.AddFileEvent({.file = long_name});
  const auto events_in_a_moment = [&] {
    const int before = controller.send_events;
    Settle();
    return controller.send_events - before;
  };

  for (const bool remote : {false, true}) {
    CConsole console(port_, remote ? "127.0.0.7" : "127.0.0.1");
    ASSERT_TRUE(!remote || console.StartTls());
    console.Request(Wish(&CFtpReqMsg::want_file_events));
    WaitUntil([&] { return events_in_a_moment() == 0; });  // The connection is full.

    // The timers are off, so none of this waits for a tick.
    for (int i = 0; i < 256; ++i) {
      const auto event = console.Expect<CFtpFileEventMsg>(FTP_MSG_FILEEVENT);
      ASSERT_EQ(event.sequence, i);
      ASSERT_TRUE(event.file == long_name);
    }
    host_.Tick();
    EXPECT_EQ(events_in_a_moment(), 0);
    console.ShutDownSending();
    WaitUntil([&] { return console.HasEnded(); });
  }
}

}  // namespace
}  // namespace harbix::test
