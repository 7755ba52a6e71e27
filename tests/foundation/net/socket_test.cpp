/*
 * Drives real sockets over loopback: a peer on one side, the engine's sockets on the other, with
 * events handed out by the fixture's loop. The tests cover data and its counts, the ways a
 * connection ends, ports, the limit on sockets, the queue of events and throttling. Port range,
 * quota and socket count belong to the engine as a whole, so counts of open sockets include the
 * fixture's listener. Checks that nothing happens first let the loop settle, since an event could
 * otherwise still be on its way.
 */
#include <list>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "foundation/net/ftp_connection.h"
#include "tests/support/scratch_home.h"
#include "tests/support/socket_fixture.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;
using SocketTest = SocketFixture;

constexpr uint32_t LOOPBACK = 0x7F000001;

uint16_t PortOf(const CSocketEx& socket) {
  return socket.GetSockName().value_or(SocketAddress()).port;
}

/// Binds and listens on loopback as our own sockets do.
os::CNativeSocket ListenOn(uint16_t port) {
  os::CNativeSocket socket = os::CNativeSocket::Create();
  // A failure is recorded but does not stop the test, so the caller gets the socket even if it
  // does not listen.
  EXPECT_TRUE(socket.Bind({LOOPBACK, port}) && socket.Listen(1)) << port;
  return socket;
}

/// Two free ports side by side, and the sockets that hold them on every address without
/// listening.
std::pair<uint16_t, std::vector<os::CNativeSocket>> HoldNeighbouringPorts() {
  // Starts over with new sockets whenever the port above the first one is taken or too high.
  while (true) {
    std::vector<os::CNativeSocket> holders(2);
    for (os::CNativeSocket& holder : holders) holder = os::CNativeSocket::Create();
    // Port 0 leaves the choice to the host, so the port has to be read back afterwards.
    if (!holders[0].Bind({0, 0})) throw std::runtime_error("no free port");
    const uint16_t low = holders[0].GetLocalEndpoint().value_or(os::Endpoint()).port;
    // Keeps low at 65533 or less, so that low + 2, which a caller uses as the end of a range,
    // still fits in 16 bits.
    if (low < UINT16_MAX - 1 && holders[1].Bind({0, static_cast<uint16_t>(low + 1)})) {
      return {low, std::move(holders)};
    }
  }
}

TEST_F(SocketTest, CarriesDataBothWaysAndCountsIt) {
  CPeer peer = Connect(server);
  const std::string upload = RandomBytes(300'000);
  peer.Send(upload);
  server.Write("thanks");
  EXPECT_EQ(peer.Receive(6), "thanks");
  peer.Close();
  server.Await(FTP_EVENT_CLOSE);

  // The data must all have been handed over before the close was reported. Comparing inside
  // EXPECT_TRUE keeps 300,000 random bytes out of a failure message.
  EXPECT_TRUE(server.received_before_close == upload);
  EXPECT_EQ(server.socket.GetEnding(), Ending::InOrder);
  EXPECT_EQ(server.socket.GetBytesSent(), 6U);
  EXPECT_EQ(CSocketEngine::GetTotalBytesReceived(), upload.size());
  EXPECT_FALSE(server.socket.IsOpen());
  EXPECT_EQ(server.socket.Send(AsBytes("late")), SOCKET_FAILED);
}

TEST_F(SocketTest, WaitsForASlowReaderWithoutSpinning) {
  CPeer peer = Connect(server);
  // 16 MiB is meant to be more than the host buffers for a peer that does not read, so the sending
  // has to stall. The loop must then fall quiet instead of reporting again and again that the
  // socket cannot send.
  const std::string download = RandomBytes(16 << 20);
  server.Write(download);
  AwaitQuiet(server);
  EXPECT_FALSE(server.HasSentAll());
  EXPECT_TRUE(peer.Receive(download.size()) == download);
}

// What the host has taken is not yet what the peer has.
TEST_F(SocketTest, CountsWhatThePeerHasAcknowledged) {
  CPeer peer = Connect(server);
  const std::string download = RandomBytes(16 << 20);
  server.Write(download);
  AwaitQuiet(server);
  EXPECT_LT(server.socket.GetBytesDelivered(), server.socket.GetBytesSent());

  EXPECT_TRUE(peer.Receive(download.size()) == download);
  WaitUntil([&] { return server.HasSentAll(); });
  // Shutting down ends the stream but must not disturb the count: it still reaches exactly the
  // size of the download, with nothing added for the end itself.
  server.socket.ShutDown();
  EXPECT_EQ(peer.ReceiveToEnd(), "");
  WaitUntil([&] { return server.socket.GetBytesDelivered() == download.size(); });
}

TEST_F(SocketTest, TellsAResetFromAClose) {
  CPeer peer = Connect(server);
  peer.Send("some");
  peer.Reset();
  server.Await(FTP_EVENT_CLOSE);
  EXPECT_EQ(server.socket.GetEnding(), Ending::Broken);
}

TEST_F(SocketTest, DrainsAfterShutDownUntilThePeerCloses) {
  CPeer peer = Connect(server);
  server.socket.ShutDown();
  EXPECT_EQ(peer.ReceiveToEnd(), "");
  // What the peer sends after our shutdown is read and dropped, so it neither reaches the handler
  // nor brings the close forward. Only the peer's own close does that.
  peer.Send(RandomBytes(100'000));
  Settle();
  EXPECT_EQ(server.Count(FTP_EVENT_CLOSE), 0);

  peer.Close();
  server.Await(FTP_EVENT_CLOSE);
  EXPECT_EQ(server.received, "");
}

TEST_F(SocketTest, AHeldCloseOfThePeerEndsOnlyItsInput) {
  CPeer peer = Connect(server);
  // While the hold is on, the end of the peer's input is not reported as a close, and the socket
  // can still send its reply.
  server.socket.HoldPeerClose(true);
  peer.Send("last");
  peer.ShutDownSending();
  WaitUntil([&] { return server.received == "last"; });
  server.socket.ResumeReceive();  // Finds the end, whether or not it had done so already.
  AwaitQuiet(server);
  EXPECT_EQ(server.Count(FTP_EVENT_CLOSE), 0);
  server.Write("reply");
  EXPECT_EQ(peer.Receive(5), "reply");

  // Lifting the hold and asking for input again makes the socket find the end once more and now
  // report it.
  server.socket.HoldPeerClose(false);
  server.socket.ResumeReceive();
  server.Await(FTP_EVENT_CLOSE);
  EXPECT_EQ(server.socket.GetEnding(), Ending::InOrder);

  // A reset is no close to hold, and the connection after it holds nothing.
  for (const bool held : {true, false}) {
    // Removes the close of the connection before, which would otherwise satisfy the wait below.
    server.events.clear();
    peer = Connect(server);
    if (held) {
      server.socket.HoldPeerClose(true);
      peer.Reset();
    } else {
      peer.ShutDownSending();
    }
    server.Await(FTP_EVENT_CLOSE);
    EXPECT_EQ(server.socket.GetEnding(), held ? Ending::Broken : Ending::InOrder);
  }
}

TEST_F(SocketTest, UrgentDataArrivesInLine) {
  CPeer peer = Connect(server);
  // TCP marks the last byte of urgent data, here the newline, and a socket normally keeps that
  // byte out of the ordinary stream. The command is complete only if the byte is left in line.
  peer.SendUrgent("ABOR\r\n");
  WaitUntil([&] { return server.received == "ABOR\r\n"; });
}

TEST_F(SocketTest, ReportsHowAConnectWent) {
  CPeerListener remote;
  ASSERT_TRUE(server.socket.Create(0));
  ASSERT_TRUE(server.socket.Connect(u"localhost", remote.GetPort()));
  server.Await(FTP_EVENT_CONNECT);
  remote.Accept().Send("hello");
  WaitUntil([&] { return server.received == "hello"; });

  // Bound but not listening, so a connect to it is refused, and the port cannot go to a listener
  // elsewhere by chance while the test runs.
  CEndpoint deaf(loop);
  ASSERT_TRUE(deaf.socket.Create(0, u"127.0.0.1"));
  ASSERT_TRUE(server.socket.Create(0));
  ASSERT_TRUE(server.socket.Connect(u"127.0.0.1",
                                    deaf.socket.GetSockName().value_or(SocketAddress()).port));
  server.Await(FTP_EVENT_CONNECT_FAILED);
  EXPECT_FALSE(server.socket.IsOpen());
}

TEST_F(SocketTest, SaysWhyItCannotBind) {
  EXPECT_FALSE(server.socket.Create(0, u"no address"));
  EXPECT_EQ(os::GetLastSocketError(), std::errc::invalid_argument);
  EXPECT_FALSE(server.socket.Create(GetPort(), u"127.0.0.1"));
  EXPECT_EQ(os::GetLastSocketError(), std::errc::address_in_use);
  // A socket that failed to bind must give its place back; the one counted here is the listener.
  EXPECT_EQ(CSocketEngine::GetSocketCount(), 1U);
}

TEST_F(SocketTest, HasRoomForSoManySocketsAndNoMore) {
  // A list builds each socket in place and never moves it as more are added.
  std::list<CFtpSocket> sockets;
  while (CSocketEngine::GetSocketCount() < CSocketEngine::MAX_SOCKETS) {
    ASSERT_TRUE(sockets.emplace_back(server).Create(0));
  }
  EXPECT_FALSE(server.socket.Create(0));

  // A connection that cannot be taken is offered again at the next tick, not over and over.
  const CPeer waiting(GetPort());
  listener.Await(FTP_EVENT_ACCEPT);
  // The server socket finds no place, so the accept fails and the peer stays in the listener's
  // queue.
  EXPECT_FALSE(listener.socket.Accept(server.socket));
  Settle();
  EXPECT_EQ(listener.Count(FTP_EVENT_ACCEPT), 1);

  // Frees one place, which the connection offered at a later tick can then take.
  sockets.pop_back();
  TickUntil([&] { return listener.Count(FTP_EVENT_ACCEPT) == 2; });
  EXPECT_TRUE(listener.socket.Accept(server.socket));
}

TEST_F(SocketTest, DrawsPortsThatAreFreeAndInsideTheRange) {
  CSocketEngine::SetPortRange(1500, 1505);
  // A range whose end lies below its start is ignored, so 1500 to 1505 stays in force.
  CSocketEngine::SetPortRange(2000, 1500);
  CSocketEngine::MarkRangePort(1502, true);
  std::set<std::optional<uint16_t>> drawn;
  for (int i = 0; i < 1000; ++i) drawn.insert(CSocketEngine::PickRangePort());
  // The end of a range is not part of it, and a marked port is not drawn, which leaves four of the
  // numbers from 1500 to 1505. With 1000 draws, missing one of them by chance is next to
  // impossible.
  EXPECT_THAT(drawn, testing::ElementsAre(1500, 1501, 1503, 1504));

  // This range holds 1502 alone, and its mark outlasts the change of range, so no port is left to
  // draw.
  CSocketEngine::SetPortRange(1502, 1503);
  CSocketEngine::SetUsePortRange(true);
  EXPECT_FALSE(server.socket.Create(0));
}

// Sockets that share a port, as ours do, may all bind it, and only the listen of the second tells
// that the port was taken. Here another copy of this server is the second, just before us.
TEST_F(SocketTest, ListensOnTheNextPortWhenAnotherProgramTakesTheDrawnOne) {
  CSocketEngine::SetUsePortRange(true);
  CEndpoint passive(loop);
  ASSERT_TRUE(passive.socket.Create(0, u"127.0.0.1"));
  const uint16_t drawn = PortOf(passive.socket);
  const os::CNativeSocket other = ListenOn(drawn);
  ASSERT_TRUE(passive.socket.Listen(1));
  // Listen may move the socket to another port, so a port read before it must not be told to a
  // client. The peer below proves that the new one works.
  const uint16_t port = PortOf(passive.socket);
  EXPECT_NE(port, drawn);

  CPeer peer(port);
  passive.Await(FTP_EVENT_ACCEPT);
  ASSERT_TRUE(passive.socket.Accept(server.socket));
  peer.Send("data");
  WaitUntil([&] { return server.received == "data"; });
}

TEST_F(SocketTest, DoesNotListenWhereThePortAskedForOrTheWholeRangeIsTaken) {
  // Shared, so that nobody else is given them, and listened on by none.
  const auto [low, holders] = HoldNeighbouringPorts();
  // The end is exclusive, so the range is just low and low + 1.
  CSocketEngine::SetPortRange(low, static_cast<uint16_t>(low + 2));
  const uint16_t asked_for = low;
  // In the first round the port is asked for by number, and Listen must fail rather than move to
  // the free neighbour. In the second it is drawn, and Listen fails because both ports of the
  // range have listeners.
  for (const bool draw : {false, true}) {
    CSocketEngine::SetUsePortRange(draw);
    CEndpoint passive(loop);
    ASSERT_TRUE(passive.socket.Create(draw ? 0 : asked_for, u"127.0.0.1"));
    const uint16_t bound = PortOf(passive.socket);
    std::vector<os::CNativeSocket> others;
    others.push_back(ListenOn(bound));
    // Occupies whichever port of the range was not drawn.
    if (draw) others.push_back(ListenOn(bound == low ? low + 1 : low));
    EXPECT_FALSE(passive.socket.Listen(1)) << draw;
    EXPECT_EQ(os::GetLastSocketError(), std::errc::address_in_use) << draw;
    EXPECT_EQ(CSocketEngine::GetSocketCount(), 1U) << draw;
  }
  // Nothing of the range stays marked for sockets that have gone.
  std::set<std::optional<uint16_t>> drawn;
  for (int i = 0; i < 100; ++i) drawn.insert(CSocketEngine::PickRangePort());
  EXPECT_THAT(drawn, testing::ElementsAre(low, low + 1));
}

TEST_F(SocketTest, AWishThatIsRenewedInVainWaitsForTheTick) {
  // The handler leaves the data unread, so the socket stays readable and each new wish for input
  // is met by the same bytes. Without the wait for a tick this would loop without pause.
  server.reading = false;
  CPeer peer = Connect(server);
  peer.Send("unread");
  server.Await(FTP_EVENT_RECEIVE);
  for (int round = 1; round <= 3; ++round) {
    WaitUntil([&] { return server.Count(FTP_EVENT_RECEIVE) >= round; });
    Settle();
    EXPECT_EQ(server.Count(FTP_EVENT_SEND), round);
    // Exactly one more event for each round: none repeats while the loop settles, and the Wake
    // below releases the next.
    EXPECT_EQ(server.Count(FTP_EVENT_RECEIVE), round);
    engine.Wake();
  }
}

TEST_F(SocketTest, QueuesOneEventOfAKind) {
  const CPeer peer = Connect(server);
  // Nothing is delivered between these calls, so the wishes meet in the queue and become one
  // event.
  for (int i = 0; i < 10; ++i) server.socket.ResumeSend();
  Settle();
  EXPECT_EQ(server.Count(FTP_EVENT_SEND), 1);
}

TEST_F(SocketTest, ABusyHandlerStarvesNobody) {
  struct CRestless : CEndpoint {
    using CEndpoint::CEndpoint;
    // Posts itself again from its own handler, so the queue never runs empty. The loop must still
    // look at the sockets in between, or the peer's data would never arrive.
    void OnTimer() override { PostEvent(FTP_EVENT_TIMER, nullptr); }
  } restless(loop);
  restless.OnTimer();

  CPeer peer = Connect(server);
  peer.Send("heard");
  WaitUntil([&] { return server.received == "heard"; });
}

TEST_F(SocketTest, AQueuedEventDoesNotReachTheNextConnection) {
  CPeer first = Connect(server);
  // Drops the accept of the first connection, so that the wait below is for the second.
  listener.events.clear();
  const CPeer second(GetPort());
  listener.Await(FTP_EVENT_ACCEPT);

  // Nothing is delivered here, so the close that this finds stays in the queue.
  first.Send("x");
  first.Close();
  // Reads past the one byte sent until the socket finds the peer's close, which queues the close
  // event and ends the loop.
  std::array<uint8_t, 1> byte;
  while (server.socket.IsOpen()) server.socket.Receive(byte);
  ASSERT_EQ(server.socket.GetEnding(), Ending::InOrder);
  // The same socket object takes the second connection while the close of the first is still
  // queued. Delivered now, that event would end a connection that is alive.
  ASSERT_TRUE(listener.socket.Accept(server.socket));
  Settle();
  EXPECT_EQ(server.Count(FTP_EVENT_CLOSE), 0);

  // Nor does anything else of the first connection stay with the socket.
  EXPECT_EQ(server.socket.GetEnding(), Ending::None);
  // The byte received on the first connection is not carried over.
  EXPECT_EQ(server.socket.GetBytesReceived(), 0U);
}

TEST_F(SocketTest, ShuttingDownAListenerEndsItAtOnce) {
  listener.socket.ShutDown();
  // A listener has no peer whose data or close it would have to wait for, unlike a connected
  // socket.
  listener.Await(FTP_EVENT_CLOSE);
  EXPECT_FALSE(listener.socket.IsOpen());
  EXPECT_FALSE(listener.socket.Accept(server.socket));
}

TEST_F(SocketTest, AQueuedEventDoesNotReachADestroyedListener) {
  struct CCounter : CEndpoint {
    // The count lives outside the object, so it can be read once the object is gone.
    CCounter(CFtpEventSink& sink, int& calls) : CEndpoint(sink), count(calls) {}
    void OnTimer() override { ++count; }
    void OnSend(CFtpSocket* /*socket*/) override { ++count; }
    int& count;
  };
  int calls = 0;
  auto doomed = std::make_unique<CCounter>(loop, calls);
  const CPeer peer = Connect(*doomed);
  // Leaves an event in the queue that still names the endpoint as its receiver. Handing it out
  // after the reset would call into freed memory.
  doomed->PostEvent(FTP_EVENT_TIMER, nullptr);
  doomed.reset();
  Settle();
  EXPECT_EQ(calls, 0);
}

TEST_F(SocketTest, CleanupClosesEverySocket) {
  CPeer peer = Connect(server);
  engine.Cleanup();
  EXPECT_EQ(peer.ReceiveToEnd(), "");
  EXPECT_FALSE(server.socket.IsOpen());
  // After Cleanup the engine takes no new sockets either.
  EXPECT_FALSE(server.socket.Create(0));
}

TEST_F(SocketTest, AQuotaCapsEachPeriodAndEachCall) {
  CTickSocketEngine::SetThrottleQuota(3000);
  CTickSocketEngine::SetThrottleEnabled(true);
  CPeer peer = Connect(server);
  const std::string data(10'000, 'x');
  // One call sends 1000 of the 10,000 bytes offered, a third of the quota, so a single call cannot
  // use up the period.
  EXPECT_EQ(server.socket.Send(AsBytes(data)), 1000);

  server.Write(data);
  peer.Receive(3000);
  AwaitQuiet(server);
  // The 1000 bytes from the direct call count too, so only 2000 of the queued data fit into this
  // period.
  EXPECT_EQ(server.socket.GetBytesSent(), 3000U);
  EXPECT_FALSE(server.socket.CanTransfer());

  os::AdvanceClock(1s);
  // A new second allows 3000 more, 6000 in total, and the extra Tick after it must not bring
  // another share.
  TickUntil([&] { return server.socket.GetBytesSent() == 6000; });
  Tick();
  EXPECT_EQ(server.socket.GetBytesSent(), 6000U);

  // Lifts the quota for this socket alone, and the remaining 5000 of the 11,000 bytes go out.
  server.socket.SetUnthrottled(true);
  TickUntil([&] { return server.HasSentAll(); });
}

TEST_F(SocketTest, AConnectionNeedsAllThreeSockets) {
  struct CIncomplete : CFtpConnection {
    using CFtpConnection::CFtpConnection;
    std::unique_ptr<CFtpSocket> CreatePrimarySocket(CFtpListener& owner) override {
      return std::make_unique<CFtpSocket>(owner);
    }
    std::unique_ptr<CFtpSocket> CreateSecondarySocket(CFtpListener& /*owner*/) override {
      // The primary socket is made and only this one is missing. Init must then fail as a whole
      // and report it, rather than leave a connection with part of its sockets.
      return nullptr;
    }
    void ReportError(CStringView text) override { error = text; }
    CString error;
  } connection(loop);
  EXPECT_FALSE(connection.Init());
  EXPECT_EQ(connection.error, u"Failed to create connection sockets");
}

}  // namespace
}  // namespace harbix::test
