/*
 * Drives server sockets through TLS against a test peer and checks the bytes delivered, the events
 * reported and the way a connection ends. The parameterised tests run once with TLS 1.2 and once
 * with TLS 1.3; the two at the end use the plain fixture and test how contexts are created. A
 * secure connection takes a connect, SetTlsMode on the server's socket, StartTls on the peer and a
 * wait for the handshake. Contexts are made by static calls, so a test replaces the context before
 * it connects.
 */
#include <list>
#include <vector>

#include "tests/support/scratch_home.h"
#include "tests/support/socket_fixture.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

// The parameter is the protocol version handed to the peer; the server's context is not told about
// it.
class TlsSocketTest : public SocketFixture, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SocketFixture::SetUp();
    // Alice's and Bob's certificates go in with the server's own identity, so peers that show them
    // are accepted when certificates are asked for. This has to come before the context is created
    // from SERVER_IDENTITY_FILE.
    InstallServerIdentity(alice.certificate + bob.certificate);
    AskForCertificates(PeerCertificateMode::None);
  }

  // ASSERT_TRUE leaves only this function. A failure during SetUp keeps the test body from
  // running, but a test that calls this itself goes on after one.
  static void AskForCertificates(PeerCertificateMode mode) {
    ASSERT_TRUE(CSslSocketEngine::CreateServerContext(SERVER_IDENTITY_FILE, u"", u"", mode));
  }

  // Leaves the server waiting for the peer's first handshake message, so a test can decide what
  // the peer sends instead.
  CPeer BeginHandshake(CEndpoint& endpoint) {
    CPeer peer = Connect(endpoint);
    EXPECT_TRUE(endpoint.socket.SetTlsMode(TlsMode::Server));
    return peer;
  }

  CPeer ConnectSecurely(CEndpoint& endpoint, const std::optional<Identity>& identity = {}) {
    CPeer peer = BeginHandshake(endpoint);
    EXPECT_TRUE(peer.StartTls({GetParam(), identity}));
    // In TLS 1.3 a client is done before the server has read its last handshake message, so
    // StartTls returning does not mean that the server is ready.
    WaitUntil([&] { return endpoint.socket.IsTlsEstablished(); });
    return peer;
  }

  const Identity alice = MakeIdentity("alice");
  const Identity bob = MakeIdentity("bob");
};

INSTANTIATE_TEST_SUITE_P(Versions, TlsSocketTest, testing::Values(TLS1_2_VERSION, TLS1_3_VERSION));

TEST_P(TlsSocketTest, SendsToASlowReaderAndEndsWithANotification) {
  CPeer peer = ConnectSecurely(server);
  // 16 << 20 is 16 MiB. The peer reads nothing at first, so the data has to fill the socket
  // buffers and leave a rest with the server, which HasSentAll must report.
  const std::string download = RandomBytes(16 << 20);
  server.Write(download);
  AwaitQuiet(server);
  EXPECT_FALSE(server.HasSentAll());
  EXPECT_TRUE(peer.Receive(download.size()) == download);

  server.socket.ShutDown();
  EXPECT_EQ(peer.ReceiveToEnd(), "");
  EXPECT_TRUE(peer.GotCloseNotification());
  // A TLS 1.3 server may send session tickets behind the handshake; this one must not.
  EXPECT_FALSE(peer.GotSessionTicket());
  EXPECT_EQ(server.Count(FTP_EVENT_TLS_START), 1);
}

TEST_P(TlsSocketTest, DeliversEverythingAndThenSaysHowItEnded) {
  // Encrypts a whole record but sends just its first bytes. A record header has 5 bytes, so 3 ends
  // inside it and 5 right behind it. The 15 characters of text also gain an authentication tag, so
  // 20 still falls inside the body.
  const auto cut_after = [](size_t size) {
    return [size](CPeer& peer) { peer.SendRaw(peer.Encrypt("the last record").substr(0, size)); };
  };
  const struct {
    const char* name;
    std::function<void(CPeer&)> end;
    Ending ending;
  } cases[] = {
      {"notification", [](CPeer& peer) { peer.SendCloseNotification(); }, Ending::InOrder},
      {"notification, then anything",
       [](CPeer& peer) {
         // The notification settles the ending. Clear text and a reset that follow it must not
         // turn InOrder into Broken.
         peer.SendCloseNotification();
         peer.SendRaw("clear text");
         peer.Reset();
       },
       Ending::InOrder},
      {"close between records", [](CPeer& /*peer*/) {}, Ending::InOrder},
      {"cut inside a header", cut_after(3), Ending::Broken},
      {"cut behind a header", cut_after(5), Ending::Broken},
      {"cut inside a body", cut_after(20), Ending::Broken},
      {"reset", [](CPeer& peer) { peer.Reset(); }, Ending::Broken},
      {"clear text", [](CPeer& peer) { peer.SendRaw("this is no record"); }, Ending::Broken},
  };
  // A TLS record carries at most 16,384 bytes of data, so 20,000 need at least two records.
  const std::string upload = RandomBytes(20'000);
  for (const auto& [name, end, ending] : cases) {
    CEndpoint endpoint(loop);
    CPeer peer = ConnectSecurely(endpoint);
    // After TLS has ended the socket must not fall back to clear text, so the Send at the end of
    // each case has to fail.
    endpoint.socket.RefuseClearText();
    peer.Send(upload);
    end(peer);
    peer.Close();
    endpoint.Await(FTP_EVENT_CLOSE);
    // Whatever the ending, the data sent before it must have been handed over by the time the
    // close event comes.
    EXPECT_TRUE(endpoint.received_before_close == upload) << name;
    EXPECT_EQ(endpoint.socket.GetEnding(), ending) << name;
    EXPECT_EQ(endpoint.socket.Send(AsBytes("clear")), SOCKET_FAILED) << name;
  }
}

TEST_P(TlsSocketTest, AHeldCloseNotificationEndsOnlyTheInput) {
  CPeer peer = ConnectSecurely(server);
  // While the close is held, the peer's notification ends the input but raises neither close
  // event, and the server can still send its reply.
  server.socket.HoldPeerClose(true);
  peer.Send("last");
  peer.SendCloseNotification();
  WaitUntil([&] { return server.received == "last"; });
  server.socket.ResumeReceive();  // Finds the end, whether or not it had done so already.
  // That an event did not come can be checked only once nothing more is under way.
  AwaitQuiet(server);
  EXPECT_EQ(server.Count(FTP_EVENT_TLS_CLOSE), 0);
  EXPECT_EQ(server.Count(FTP_EVENT_CLOSE), 0);
  server.Write("reply");
  EXPECT_EQ(peer.Receive(5), "reply");
  EXPECT_FALSE(peer.GotCloseNotification());

  // Letting go of the hold is not enough by itself here: ResumeReceive makes the socket look at
  // its input again, and then it reports the close and ends its own side.
  server.socket.HoldPeerClose(false);
  server.socket.ResumeReceive();
  EXPECT_EQ(peer.ReceiveToEnd(), "");
  server.Await(FTP_EVENT_TLS_CLOSE);
  EXPECT_EQ(server.received, "last");
}

TEST_P(TlsSocketTest, GoesOnInClearTextAndBackAgain) {
  CPeer peer = ConnectSecurely(server);
  ASSERT_TRUE(server.socket.SetTlsMode(TlsMode::None));
  // Written after the switch but before the notification has gone out, so these bytes must wait
  // and follow the notification in clear text.
  server.Write("out");
  TickUntilNotified(peer);
  peer.StopTls("in");
  EXPECT_EQ(peer.Receive(3), "out");
  WaitUntil([&] { return server.received == "in"; });
  EXPECT_EQ(server.Count(FTP_EVENT_TLS_CLOSE), 1);
  EXPECT_FALSE(server.socket.IsSecure());

  // A second handshake on the same connection. The text received so far is kept, so " again" is
  // added to "in".
  ASSERT_TRUE(server.socket.SetTlsMode(TlsMode::Server));
  ASSERT_TRUE(peer.StartTls({GetParam()}));
  peer.Send(" again");
  WaitUntil([&] { return server.received == "in again"; });
}

TEST_P(TlsSocketTest, TakesClearTextForAnAnswerToItsNotification) {
  const struct {
    const char* name;
    std::function<void(CPeer&)> answer;
  } cases[] = {
      {"notification", [](CPeer& peer) { peer.SendRaw(peer.EndTls()); }},
      {"notification in pieces",
       [](CPeer& peer) {
         // Cut inside the record's header, and right behind it.
         const std::string notification = peer.EndTls();
         peer.SendRaw(notification.substr(0, 3));
         // Lets each piece arrive on its own; sent back to back, they could be read together.
         Settle();
         peer.SendRaw(notification.substr(3, 2));
         Settle();
         peer.SendRaw(notification.substr(5));
       }},
      {"none", [](CPeer& peer) { peer.EndTls(); }},
  };
  for (const auto& [name, answer] : cases) {
    CEndpoint endpoint(loop);
    CPeer peer = ConnectSecurely(endpoint);
    ASSERT_TRUE(endpoint.socket.SetTlsMode(TlsMode::None));
    TickUntilNotified(peer);
    answer(peer);
    peer.SendRaw("in");
    // An error ends the wait as well, so a wrong decision shows in the checks below and not as a
    // time-out.
    WaitUntil(
        [&] { return endpoint.received.size() >= 2 || endpoint.Count(FTP_EVENT_TLS_ERROR) > 0; });
    EXPECT_EQ(endpoint.received, "in") << name;
    EXPECT_EQ(endpoint.Count(FTP_EVENT_TLS_CLOSE), 1) << name;
    EXPECT_EQ(endpoint.Count(FTP_EVENT_TLS_ERROR), 0) << name;
    endpoint.Write("out");
    EXPECT_EQ(peer.Receive(3), "out") << name;
  }
}

// Some clients read on behind the reply to CCC before they act on it, and would take a notification
// that came with it for the end of the connection.
TEST_P(TlsSocketTest, SwitchedOffItNotifiesAWholeTickAfterWhatWasSentBefore) {
  CPeer peer = ConnectSecurely(server);
  server.Write("200 Command okay.\r\n");
  // The reply must be gone before the switch, since the delay under test is counted from there.
  WaitUntil([&] { return server.HasSentAll(); });
  ASSERT_TRUE(server.socket.SetTlsMode(TlsMode::None));
  EXPECT_EQ(peer.Receive(19), "200 Command okay.\r\n");
  Settle();
  // The check runs before the first Tick and again after it, so one full tick passes without a
  // notification. The second Tick may bring it.
  for (int tick = 1; tick <= 2; ++tick) {
    EXPECT_FALSE(peer.HasEnded() || peer.GotCloseNotification()) << tick;
    Tick();
  }
  WaitUntil([&] { return peer.HasEnded() || peer.GotCloseNotification(); });
  // Only TLS has ended; the connection stays open for clear text.
  EXPECT_FALSE(peer.HasEnded());
  peer.StopTls("in");
  WaitUntil([&] { return server.received == "in"; });

  // A shut-down waits for nothing.
  CEndpoint closing(loop);
  CPeer closed = ConnectSecurely(closing);
  ASSERT_TRUE(closing.socket.SetTlsMode(TlsMode::None));
  closing.socket.ShutDown();
  EXPECT_EQ(closed.ReceiveToEnd(), "");
  EXPECT_TRUE(closed.GotCloseNotification());
}

TEST_P(TlsSocketTest, AnIdleSocketIsServedOncePerTick) {
  CPeer peer = ConnectSecurely(server);
  peer.Send(std::string(1500, 'x'));
  WaitUntil([&] { return server.received.size() == 1500; });

  // What the library already holds must be offered again, though the socket has nothing more.
  peer.Send(std::string(1500, 'y'));
  // Keeps the endpoint from reading by itself, so that the loop below takes exactly one byte.
  // Decrypting a record yields it whole, which leaves 1,499 bytes in the library and none in the
  // socket.
  server.reading = false;
  std::array<uint8_t, 1> byte;
  while (server.socket.Receive(byte) == 0) {
  }
  // Unread data must not keep the socket busy while nobody takes it.
  AwaitQuiet(server);
  server.reading = true;
  // The single byte went into a local array, so 1,500 + 1,499 = 2,999 bytes are expected.
  TickUntil([&] { return server.received.size() == 2999; });
  AwaitQuiet(server);
}

TEST_P(TlsSocketTest, AListenerStartsTlsOnWhatItAccepts) {
  // Set before the peer connects, since the accepted socket takes its mode from the listener. The
  // start event belongs to the accepted socket; the listener just goes on listening.
  ASSERT_TRUE(listener.socket.SetTlsMode(TlsMode::Server));
  CPeer peer = Connect(server);
  EXPECT_TRUE(server.socket.IsSecure());
  ASSERT_TRUE(peer.StartTls({GetParam()}));
  peer.Send("hello");
  WaitUntil([&] { return server.received == "hello"; });
  EXPECT_EQ(server.Count(FTP_EVENT_TLS_START), 1);
  EXPECT_EQ(listener.Count(FTP_EVENT_TLS_START), 0);
  EXPECT_TRUE(listener.socket.IsListening());
}

TEST_P(TlsSocketTest, ManyConnectionsMoveDataAtTheSameTime) {
  struct CEcho : CEndpoint {
    using CEndpoint::CEndpoint;
    void OnReceive(CFtpSocket* reporter) override {
      // Remembers the old length, so that only what this call added is sent back.
      const size_t before = received.size();
      CEndpoint::OnReceive(reporter);
      if (received.size() > before) Write(received.substr(before));
    }
  };
  constexpr int CONNECTIONS = 12;
  constexpr size_t PIECE_SIZE = 50'000;
  // A list does not move its elements as it grows, so the endpoints keep their addresses while
  // they are in use.
  std::list<CEcho> echoes;
  std::vector<CPeer> peers;
  for (int i = 0; i < CONNECTIONS; ++i) {
    CEcho& echo = echoes.emplace_back(loop);
    // Even numbers use TLS and odd ones clear text, six of each, so both kinds share the loop.
    peers.push_back(i % 2 == 0 ? ConnectSecurely(echo) : Connect(echo));
  }
  const std::string data = RandomBytes(4 * PIECE_SIZE);
  // Sends one piece to every connection per round, so all 12 are busy together. No echo is read
  // until each peer has sent its 200,000 bytes.
  for (size_t offset = 0; offset < data.size(); offset += PIECE_SIZE) {
    for (CPeer& peer : peers) peer.Send(std::string_view(data).substr(offset, PIECE_SIZE));
  }
  for (CPeer& peer : peers) EXPECT_TRUE(peer.Receive(data.size()) == data);
}

TEST_P(TlsSocketTest, ABadHandshakeFailsAtOnce) {
  // Clear text in place of the first handshake message must fail at once and not wait for the time
  // limit.
  CPeer peer = BeginHandshake(server);
  peer.Send("USER this is not TLS\r\n");
  server.Await(FTP_EVENT_TLS_ERROR);
  EXPECT_EQ(server.socket.GetTlsState(), TlsState::Failed);
}

TEST_P(TlsSocketTest, GivesUpOnASilentPeer) {
  // Checks a limit from both sides: for 90 seconds there must be no error at 89 and one at 91.
  const auto expect_limit = [&](const CEndpoint& endpoint, std::chrono::seconds limit) {
    os::AdvanceClock(limit - 1s);
    Tick();
    EXPECT_EQ(endpoint.Count(FTP_EVENT_TLS_ERROR), 0);
    os::AdvanceClock(2s);
    TickUntil([&] { return endpoint.Count(FTP_EVENT_TLS_ERROR) == 1; });
  };
  // The peer is never used, but the variable keeps it in being while the time passes.
  const CPeer no_handshake = BeginHandshake(server);
  expect_limit(server, 90s);

  CEndpoint closing(loop);
  const CPeer no_notification = ConnectSecurely(closing);
  // Here the handshake is complete, but the peer never answers the server's notification.
  closing.socket.SetTlsMode(TlsMode::None);
  expect_limit(closing, 60s);
}

TEST_P(TlsSocketTest, ASpentQuotaDelaysTheNotificationAndDoesNotLoseIt) {
  CPeer peer = ConnectSecurely(server);
  // With a quota of one byte, Send still accepts all 4 bytes but cannot pass them on. The
  // shut-down that follows must wait behind them, so the peer sees the data first and then the
  // notification.
  CTickSocketEngine::SetThrottleQuota(1);
  CTickSocketEngine::SetThrottleEnabled(true);
  EXPECT_EQ(server.socket.Send(AsBytes("held")), 4);
  EXPECT_FALSE(server.socket.IsFlushed());
  server.socket.ShutDown();
  Tick();
  EXPECT_FALSE(peer.HasEnded());

  CTickSocketEngine::SetThrottleEnabled(false);
  TickUntil([&] { return peer.HasEnded(); });
  EXPECT_EQ(peer.ReceiveToEnd(), "held");
  EXPECT_TRUE(peer.GotCloseNotification());
}

TEST_P(TlsSocketTest, ComparesThePeersCertificates) {
  // Optional lets peers without a certificate through, which the last two cases need.
  AskForCertificates(PeerCertificateMode::Optional);
  const struct {
    std::optional<Identity> first, second;
    CertificateMatch match;
  } cases[] = {
      {alice, alice, CertificateMatch::Same},
      {alice, bob, CertificateMatch::Different},
      {alice, {}, CertificateMatch::Different},
      {{}, {}, CertificateMatch::Same},
  };
  CEndpoint other(loop);
  for (const auto& [first, second, match] : cases) {
    const CPeer first_peer = ConnectSecurely(server, first);
    const CPeer second_peer = ConnectSecurely(other, second);
    EXPECT_EQ(server.socket.ComparePeerCertificate(other.socket), match);
  }
  // Two TLS peers without certificates match, but a clear-text peer and a TLS peer without one do
  // not.
  const CPeer plain = Connect(other);
  const CPeer secure = ConnectSecurely(server);
  EXPECT_EQ(server.socket.ComparePeerCertificate(other.socket), CertificateMatch::Different);
}

TEST_P(TlsSocketTest, RefusesAPeerWithoutAGoodCertificate) {
  AskForCertificates(PeerCertificateMode::Required);
  // One peer shows no certificate, the other one that was never installed with the server's
  // identity.
  for (const auto& identity : {std::optional<Identity>(), std::optional(MakeIdentity("mallory"))}) {
    CEndpoint endpoint(loop);
    CPeer peer = BeginHandshake(endpoint);
    // The result is left unchecked: in TLS 1.3 a client can finish before the server has judged
    // its certificate. The server's error event decides.
    peer.StartTls({GetParam(), identity});
    endpoint.Await(FTP_EVENT_TLS_ERROR);
  }
}

using TlsContextTest = SocketFixture;

TEST_F(TlsContextTest, AFailureLeavesNoContext) {
  const Identity identity = MakeIdentity("server", "open sesame");
  WriteHostFile(DevicePath("good.crt"), identity.certificate);
  WriteHostFile(DevicePath("good.key"), identity.key);
  // A readable key that does not belong to good.crt.
  WriteHostFile(DevicePath("other.key"), MakeIdentity().key);
  const struct {
    CStringView certificate, key, pass_phrase;
    bool works;
  } cases[] = {
      {u"\\good.crt", u"\\good.key", u"open sesame", true},
      {u"\\good.crt", u"\\good.key", u"wrong", false},
      {u"\\good.crt", u"\\good.key", u"", false},
      {u"\\good.crt", u"\\other.key", u"", false},
      {u"\\good.crt", u"", u"", false},
      {u"\\missing.crt", u"\\good.key", u"open sesame", false},
  };
  for (const auto& [certificate, key, pass_phrase, works] : cases) {
    SCOPED_TRACE(ToCodePage(key) + " " + ToCodePage(pass_phrase));
    EXPECT_EQ(CSslSocketEngine::CreateServerContext(certificate, key, pass_phrase,
                                                    PeerCertificateMode::None),
              works);
    EXPECT_EQ(CSslSocketEngine::HasServerSslContext(), works);
    const CPeer peer = Connect(server);
    // Without a context a socket must refuse server mode.
    EXPECT_EQ(server.socket.SetTlsMode(TlsMode::Server), works);
  }
}

TEST_F(TlsContextTest, AClientVerifiesAListenerThatStartsTlsByItself) {
  const Identity identity = InstallServerIdentity();
  ASSERT_TRUE(CSslSocketEngine::CreateServerContext(SERVER_IDENTITY_FILE, u"", u"",
                                                    PeerCertificateMode::None));
  ASSERT_TRUE(listener.socket.SetTlsMode(TlsMode::Server));
  for (const bool trusted : {true, false}) {
    // The file of trusted certificates is written anew before each client context is created. The
    // second round trusts another certificate, so the server's must be rejected.
    WriteHostFile(DevicePath("OpenSSL/cert.tmp"),
                  trusted ? identity.certificate : MakeIdentity("other").certificate);
    ASSERT_TRUE(
        CSslSocketEngine::CreateClientContext(u"", u"", u"", PeerCertificateMode::Required));

    CEndpoint client(loop);
    // Otherwise the accept event of the first round would satisfy the wait in the second.
    listener.events.clear();
    ASSERT_TRUE(client.socket.CreateEx(0, u"", PeerCertificateMode::FromContext));
    // Client mode is chosen before connecting, so the handshake starts without a further call, and
    // "secret" is written without waiting for it.
    ASSERT_TRUE(client.socket.SetTlsMode(TlsMode::Client));
    ASSERT_TRUE(client.socket.Connect(u"127.0.0.1", GetPort()));
    listener.Await(FTP_EVENT_ACCEPT);
    ASSERT_TRUE(listener.socket.Accept(server.socket));
    if (trusted) {
      client.Write("secret");
      WaitUntil([&] { return server.received == "secret"; });
    } else {
      client.Await(FTP_EVENT_TLS_ERROR);
    }
  }
}

}  // namespace
}  // namespace harbix::test
