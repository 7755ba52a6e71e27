#include "engine/controller/harbix_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/settings/setting_keys.h"
#include "platform/core/format.h"
#include "tests/support/ftp_client.h"
#include "tests/support/scratch_home.h"
#include "tests/support/test_host.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Property;

class ControllerTest : public testing::Test {
 protected:
  CTestController& Controller() { return host_.GetController(); }

  CTestHost host_;
};

TEST_F(ControllerTest, AGentleStopLetsTheSessionsRunOut) {
  EXPECT_TRUE(Controller().IsOffline());
  host_.Start();
  const uint16_t port = host_.GetPort();
  EXPECT_TRUE(Controller().IsRunning());
  CFtpClient client(port);

  Controller().StopService(false);
  EXPECT_FALSE(Controller().IsRunning());
  EXPECT_THROW(CPeer{port}, std::system_error);
  client.LogIn();
  host_.Tick();
  EXPECT_FALSE(Controller().IsOffline());

  client.GetControl().Close();
  host_.TickUntil([&] { return Controller().IsOffline(); });
  EXPECT_EQ(Controller().GetCounters().ended_by_peer, 1U);
}

TEST_F(ControllerTest, StartsAgainOnTheSamePortWithFreshCountersAndSettings) {
  host_.Start();
  const uint16_t port = host_.GetPort();
  CFtpClient old_client(port);

  host_.Set(setting::NET_TCP_PORT, Format("{}", port));
  host_.Set(setting::NET_MAX_CONNECTION, u"3");
  host_.Start();
  EXPECT_EQ(old_client.GetControl().ReceiveToEnd(), "");
  EXPECT_EQ(Controller().GetSessions().size(), 3U);
  EXPECT_EQ(Controller().GetCounters().accepted, 0U);
  EXPECT_EQ(CFtpClient(port).GetGreeting().code, 220);

  host_.Set(setting::NET_TCP_PORT_STATE, u"false");
  host_.Start();
  EXPECT_FALSE(Controller().IsRunning());
  EXPECT_FALSE(Controller().IsOffline());
  EXPECT_THROW(CPeer{port}, std::system_error);
}

TEST_F(ControllerTest, SaysWhenItsPortIsTaken) {
  const CPeerListener squatter;
  host_.Set(setting::NET_TCP_PORT, Format("{}", squatter.GetPort()));
  ASSERT_TRUE(Controller().Init());
  EXPECT_FALSE(Controller().StartService());
  EXPECT_THAT(Controller().errors,
              ElementsAre(Format("Failed to create FTP service listen socket (NetTcpPort {})",
                                 squatter.GetPort())));
  EXPECT_FALSE(Controller().IsRunning());
  EXPECT_FALSE(Controller().IsOffline());
}

TEST_F(ControllerTest, OpensNoPortForASettingThatIsNoPort) {
  ASSERT_TRUE(Controller().Init());
  for (const CStringView port : {u"abc", u"99999", u"65536", u"-1", u" 21", u"21x", u""}) {
    host_.Set(setting::NET_TCP_PORT, port);
    ASSERT_FALSE(Controller().StartService()) << ToCodePage(port);
    EXPECT_FALSE(Controller().IsRunning());
    EXPECT_TRUE(Controller().GetSessions().empty());
    EXPECT_EQ(Controller().errors.back(),
              Format("NetTcpPort is \"{}\", which is not a whole number from 0 to 65535", port));
  }

  host_.Set(setting::NET_TCP_PORT, u"0");  // The engine picks one.
  EXPECT_TRUE(Controller().StartService());
  const std::optional<SocketAddress> address = Controller().GetListenAddress();
  ASSERT_TRUE(address);
  EXPECT_NE(address->port, 0);
}

TEST_F(ControllerTest, OpensNoPortForSettingsThatItCannotStartWith) {
  ASSERT_TRUE(Controller().Init());
  host_.Set(setting::NET_TCP_PORT, u"0");
  const std::pair<CStringView, CStringView> cases[] = {
      {setting::SYS_REQ_SSL_LOGIN, u"true ; named users over TLS only"},
      {setting::ANON_RENAME, u"yes"},
      {setting::NET_MAX_CONNECTION, u"513"},
      {setting::NET_MAX_CONNECTION, u"2147483647"},
      {setting::NET_MAX_CONNECTION, u"-1"},
      {setting::SYS_CMD_TIMEOUT, u"five"},
      {setting::NET_LOGINS_PER_IP, u"4 per address"},
  };
  for (const auto& [key, text] : cases) {
    const std::optional<CString> before = Controller().GetSettings().GetString(key);
    host_.Set(key, text);
    EXPECT_FALSE(Controller().StartService()) << ToCodePage(text);
    EXPECT_FALSE(Controller().IsRunning());
    EXPECT_TRUE(Controller().GetSessions().empty());
    EXPECT_THAT(ToCodePage(Controller().errors.back()),
                testing::StartsWith(ToCodePage(Format("{} is \"{}\"", key, text))));
    host_.Set(key, before.value_or(CString()));
  }

  host_.Set(setting::NET_MAX_CONNECTION, u"512");
  host_.Set(setting::SYS_REQ_SSL_LOGIN, u"TRUE");
  EXPECT_TRUE(Controller().StartService());
  EXPECT_EQ(Controller().GetSessions().size(), 512U);
}

TEST_F(ControllerTest, KeepsNoPartOfAPoolThatItCannotBuild) {
  class CShortOfSessions : public CTestController {
   public:
    using CTestController::CTestController;

   private:
    std::unique_ptr<CHarbixConnection> CreateConnection(CFtpEventSink& sink) override {
      return GetSessions().size() < 2 ? CTestController::CreateConnection(sink) : nullptr;
    }
  };
  host_.UseController<CShortOfSessions>();
  ASSERT_TRUE(Controller().Init());
  for (const CStringView pool_size : {u"-1", u"3"}) {
    host_.Set(setting::NET_MAX_CONNECTION, pool_size);
    EXPECT_FALSE(Controller().StartService());
    EXPECT_TRUE(Controller().GetSessions().empty());
  }
  EXPECT_THAT(Controller().errors,
              ElementsAre(u"NetMaxConnection is \"-1\": a number of sessions cannot be negative",
                          u"Failed to create connection object (index 2)"));
  EXPECT_EQ(CFtpClient(host_.GetPort()).GetGreeting().code, 421);
}

TEST_F(ControllerTest, SamplesOnceAnHourAndKeepsItsHistoriesOverARestart) {
  os::FreezeClock(CTime::FromLocal({2024, 1, 15, 9}));
  const auto pass = [&](std::chrono::seconds span) {
    os::AdvanceClock(span);
    Controller().OnTimer();
  };
  const auto count = [](int64_t value) { return Property(&CTimedValue::GetValue, value); };
  host_.Start();
  const TimedValues& accepted = Controller().GetHistories().accepted.GetSamples();

  for (int i = 0; i < 2; ++i) CFtpClient client(host_.GetPort());
  pass(30min);
  EXPECT_THAT(accepted, ElementsAre(count(0)));
  pass(35min);
  EXPECT_THAT(accepted, ElementsAre(count(0), count(2)));
  pass(59min);
  EXPECT_THAT(accepted, ElementsAre(count(0), count(2)));

  host_.Start();
  const CFtpClient client(host_.GetPort());
  pass(24h + 30min);
  EXPECT_THAT(accepted, ElementsAre(count(0), count(2), count(0)));
  pass(30min);
  EXPECT_THAT(accepted, ElementsAre(count(0), count(2), count(0), count(1)));
}

/// A download and an upload are under way, in clear text or through TLS.
class MidTransferTest : public ControllerTest, public testing::WithParamInterface<bool> {
 protected:
  static constexpr size_t FILE_SIZE = 64 << 20;

  void SetUp() override {
    WriteHostFile(DevicePath("My Documents/big.bin"), "");
    std::filesystem::resize_file(DevicePath("My Documents/big.bin"), FILE_SIZE);
    host_.EnableTls();
    host_.Start();
    for (int i = 0; i < 2; ++i) {
      CFtpClient& client = clients_.emplace_back(host_.GetPort());
      if (GetParam()) client.Secure();
      client.LogIn();
    }
    download_ = clients_[0].Begin("RETR big.bin");
    upload_ = clients_[1].Begin("STOR up.bin");
    upload_.Send(RandomBytes(100'000));
    download_.Receive(1000);
    Controller().OnTimer();  // Leaves events in the queue.
  }

  void ExpectTransfersCutOff() {
    EXPECT_LT(download_.ReceiveToEnd().size(), FILE_SIZE - 1000);
    EXPECT_EQ(upload_.ReceiveToEnd(), "");
  }

  void ExpectBothReportedAsFailed() {
    ASSERT_EQ(host_.GetTransferReports().size(), 2U);
    for (const auto& report : host_.GetTransferReports()) {
      EXPECT_TRUE(report.flags & FTP_XFER_FAILED);
    }
  }

  std::vector<CFtpClient> clients_;
  CPeer download_;
  CPeer upload_;
};

TEST_P(MidTransferTest, Stop) {
  Controller().StopService(true);
  ExpectTransfersCutOff();
  for (CFtpClient& client : clients_) {
    EXPECT_EQ(client.GetControl().ReceiveToEnd(), "421 Shutting system down.\r\n");
  }
  clients_.clear();
  host_.TickUntil([&] { return Controller().IsOffline(); });
  EXPECT_EQ(Controller().GetCounters().ended_by_shutdown, 2U);
  ExpectBothReportedAsFailed();
}

TEST_P(MidTransferTest, Restart) {
  host_.Start();
  ExpectTransfersCutOff();
  for (CFtpClient& client : clients_) EXPECT_EQ(client.GetControl().ReceiveToEnd(), "");
  ExpectBothReportedAsFailed();

  CFtpClient client(host_.GetPort());
  client.LogIn();
  client.Upload("STOR up.bin", "the file is no longer held");
}

TEST_P(MidTransferTest, Delete) {
  host_.DeleteController();
  EXPECT_EQ(CSocketEngine::GetSocketCount(), 0U);
  host_.Tick();
  ExpectTransfersCutOff();
  for (CFtpClient& client : clients_) EXPECT_EQ(client.GetControl().ReceiveToEnd(), "");
}

INSTANTIATE_TEST_SUITE_P(, MidTransferTest, testing::Bool(),
                         [](const auto& tls) { return tls.param ? "Tls" : "Plain"; });

}  // namespace
}  // namespace harbix::test
