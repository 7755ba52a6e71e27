#include <gtest/gtest.h>

#include "engine/access/address_filter.h"
#include "engine/settings/setting_keys.h"
#include "tests/support/ftp_client.h"
#include "tests/support/test_host.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

constexpr char BUSY[] = "421 Service not available.\r\n";

class AdmissionTest : public testing::Test {
 protected:
  void Start(CStringView pool_size) {
    host_.Set(setting::NET_MAX_CONNECTION, pool_size);
    host_.Start();
  }

  CFtpClient Admitted(const std::string& from = "127.0.0.1") {
    CFtpClient client(host_.GetPort(), from);
    EXPECT_EQ(client.GetGreeting().code, 220);
    return client;
  }

  /// All that a client gets before the server ends the connection.
  std::string Refusal(const std::string& from = "127.0.0.1") {
    CPeer client(host_.GetPort(), from);
    // An accept that found nobody waiting is tried again at the next tick, which is the test's.
    host_.TickUntil([&] { return client.HasEnded(); });
    std::string answer = client.ReceiveToEnd();
    client.Close();
    Settle();
    return answer;
  }

  CTestHost host_;
  CTestController& controller_ = host_.GetController();
  const ServiceCounters& counters_ = controller_.GetCounters();
};

TEST_F(AdmissionTest, AFullPoolAnswers421ExceptToAFilteredAddress) {
  Start(u"1");
  CFtpClient first = Admitted();
  EXPECT_EQ(Refusal("127.0.0.2"), BUSY);
  AddIpRule(u"127.0.0.3", u"255.255.255.255");
  EXPECT_EQ(Refusal("127.0.0.3"), "");
  EXPECT_EQ(Refusal("127.0.0.4"), BUSY);

  first.LogIn();
  EXPECT_EQ(counters_.accepted, 1U);
  EXPECT_EQ(counters_.rejected, 3U);
}

TEST_F(AdmissionTest, AFilteredAddressIsDroppedAndCostsNoSession) {
  Start(u"1");
  AddIpRule(u"127.0.0.3", u"255.255.255.255");
  EXPECT_EQ(Refusal("127.0.0.3"), "");
  Admitted();
  EXPECT_EQ(counters_.accepted, 1U);
  EXPECT_EQ(counters_.rejected, 1U);
}

TEST_F(AdmissionTest, LimitsTheSessionsOfEachAddress) {
  for (const auto& [limit, allowed] : {std::pair(u"0", 1U), std::pair(u"4", 4U)}) {
    host_.Set(setting::NET_LOGINS_PER_IP, limit);
    Start(u"16");
    std::vector<CFtpClient> clients;
    while (clients.size() < allowed) clients.push_back(Admitted("127.0.0.2"));
    EXPECT_EQ(Refusal("127.0.0.2"), "");
    const CFtpClient neighbour = Admitted("127.0.0.20");

    // A session that has closed no longer counts, though it has not been released yet.
    clients.pop_back();
    Settle();
    Admitted("127.0.0.2");
    EXPECT_EQ(counters_.rejected, 1U);
  }
}

// The clock stands still here: nobody waits for anybody's time to run out.
TEST_F(AdmissionTest, RefusedClientsThatStayConnectedHoldUpNobody) {
  Start(u"2");
  CFtpClient first = Admitted();
  const CFtpClient second = Admitted("127.0.0.2");
  std::vector<CPeer> parked;
  for (uint64_t count = 1; count <= 100; ++count) {
    parked.emplace_back(host_.GetPort(), "127.0.0.3");
    host_.TickUntil([&] { return counters_.rejected == count; });
  }
  EXPECT_EQ(Refusal("127.0.0.4"), BUSY);

  first.Converse({{"QUIT", 221}});
  first.GetControl().Close();
  Admitted("127.0.0.4");

  // Each has its reply when it gets round to reading.
  for (CPeer& client : parked) EXPECT_EQ(client.ReceiveToEnd(), BUSY);
  EXPECT_EQ(counters_.rejected, 101U);
}

TEST_F(AdmissionTest, ShortVisitsNeverRunOutOfSessions) {
  Start(u"1");
  for (int visit = 0; visit < 40; ++visit) {
    CFtpClient client = Admitted();
    if (visit % 2 == 0) client.Converse({{"QUIT", 221}});
  }
  host_.TickUntil([&] { return controller_.GetActiveSessionCount() == 0; });
  EXPECT_EQ(counters_.rejected, 0U);
  EXPECT_EQ(counters_.ended_by_peer, 40U);
  EXPECT_EQ(counters_.ended_otherwise, 0U);
}

TEST_F(AdmissionTest, ASessionTakenBackEarlyIsReleasedOnlyOnce) {
  Start(u"2");
  Admitted();
  Admitted();
  host_.Tick();  // The next one would release both.

  CPeer newcomer(host_.GetPort());
  controller_.OnAccept(controller_.GetListenSocket());
  for (const auto& session : controller_.GetSessions()) {
    session->OnTimer();
    if (session->HasEnded()) controller_.ReleaseConnection(*session);
  }
  EXPECT_EQ(counters_.ended_by_peer, 2U);
  EXPECT_EQ(controller_.GetActiveSessionCount(), 1U);
  EXPECT_EQ(host_.GetOpenSession().GetConnectionNumber(), 3U);

  const CFtpClient second = Admitted();
  EXPECT_EQ(Refusal(), BUSY);
}

TEST(SecondListenSocketTest, AdmitsClientsUntilTheServiceStops) {
  class CTwoPorts : public CTestController {
   public:
    using CTestController::CTestController;
    using CTestController::GetSecondListenSocket;
  };
  CTestHost host;
  auto& controller = host.UseController<CTwoPorts>();
  host.Start();
  CFtpSocket& listener = controller.GetSecondListenSocket();
  ASSERT_TRUE(listener.Create(0) && listener.Listen(1));

  EXPECT_EQ(CFtpClient(listener.GetSockName().value_or(SocketAddress()).port).GetGreeting().code,
            220);
  controller.StopService(false);
  EXPECT_FALSE(listener.IsOpen());
}

TEST_F(AdmissionTest, TheQuotaFollowsTheNumberOfSessions) {
  Start(u"3");
  const CFtpClient first = Admitted();
  CFtpClient second = Admitted();
  EXPECT_EQ(CThrottleSocketEngine::GetThrottleQuota(), 512'000U);

  second.GetControl().Close();
  host_.TickUntil([&] { return controller_.GetActiveSessionCount() == 1; });
  EXPECT_EQ(CThrottleSocketEngine::GetThrottleQuota(), 1'024'000U);
}

}  // namespace
}  // namespace harbix::test
