/*
 * Drives the management link from both ends. ConsoleLinkTest connects consoles with framing of
 * their own to a running host and checks ports, passwords, framing, TLS, the address filter and
 * schedules. ClientModeTest uses the link class itself as the console and lets it talk to such a
 * host. Address filter, bind address and transfer schedule are shared by the process, so both ends
 * see them. Much of it is asynchronous: tests wait for a reply or for the end of a connection
 * before they look at the effects.
 */
#include "engine/console/control_connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/access/address_filter.h"
#include "platform/core/password.h"
#include "tests/engine/console/console_fixture.h"
#include "tests/support/ftp_client.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Still on this machine, but the host treats a console from here as a remote one, whereas the
// default address counts as local.
constexpr char REMOTE[] = "127.0.0.7";

class ConsoleLinkTest : public ConsoleFixture {
 protected:
  /// Whether a new local console gets an answer to a request with this password.
  bool Admits(CStringView password) {
    // The schedule serves as a sign of admission: the answer is not examined, only whether there
    // is one.
    CFtpReqMsg request = Wish(&CFtpReqMsg::want_schedule);
    request.password = password;
    CConsole console(port_);
    console.Request(request);
    // Tells the host that no more will come, so that it hangs up after an answer too and the read
    // below can end.
    console.ShutDownSending();
    return !console.ReceiveToEnd().empty();
  }
};

TEST_F(ConsoleLinkTest, AnswersHandWrittenBytesWithTheRightBytes) {
  os::FreezeClock(CTime(0x11223344));
  host_.Set(setting::SYS_CONSOLE_PASS, u"pw");
  host_.Start();
  CPeer console(port_);
  // The payload has 0x1A, or 26, bytes: 14 of numbers and flags, an empty text of 4, and "pw" in
  // 8. A text is the mark FFFEFF, a length byte and UTF-16 units. The three odd bytes behind the
  // type 01 must not keep the message from being read.
  const std::string request =
      Hex("01AABBCC 1A000000  01 00000000  00 00 01 00 00 FFFFFFFF FFFEFF00 FFFEFF02 70007700");
  // The cuts fall inside the 8-byte header and inside the payload, so the host has to keep the
  // parts until the frame is whole.
  console.Send(request.substr(0, 5));
  Settle();
  console.Send(request.substr(5, 20));
  Settle();
  console.Send(request.substr(25));

  // 38 bytes are the header and a payload of 0x1E, or 30. The frozen time 0x11223344 appears
  // lowest byte first.
  EXPECT_EQ(console.Receive(38), Hex("04000000 1E000000  01 44332211  FFFFFFFF 00 00000000"
                                     "FFFEFF00 FFFEFF00 FFFEFF00 FFFEFF00"));
}

TEST_F(ConsoleLinkTest, OpensNoPortForSettingsThatComeAfterInit) {
  host_.Set(setting::SYS_CONSOLE_STATE, u"false");
  host_.Start();
  // The setting is on by now, but the controller was initialised without it, so starting again
  // must not open the port.
  host_.Set(setting::SYS_CONSOLE_STATE, u"true");
  host_.Start();
  EXPECT_THROW(CPeer{port_}, std::system_error);
}

TEST_F(ConsoleLinkTest, FailsToInitialiseWhenItsPortIsTaken) {
  const CPeerListener squatter;
  host_.Set(setting::SYS_CONSOLE_PORT, Format("{}", squatter.GetPort()));
  CTestController& controller = host_.GetController();
  EXPECT_FALSE(controller.Init());
  SetBindAddress(u"127.0.0.9");
  EXPECT_FALSE(controller.Init());
  EXPECT_THAT(
      controller.errors,
      ElementsAre(
          Format("Failed to create remote console listen socket (0.0.0.0:{})", squatter.GetPort()),
          Format("Failed to create local console listen socket (port {})", squatter.GetPort())));
}

TEST_F(ConsoleLinkTest, AHostThatCannotOpenThePortSaysWhy) {
  const CPeerListener squatter;
  const std::string port = std::to_string(squatter.GetPort());
  host_.Set(setting::SYS_CONSOLE_PORT, FromCodePage(port));
  std::string failure;
  try {
    host_.Start();
  } catch (const std::runtime_error& error) {
    failure = error.what();
  }
  // The text must hold the system's reason as well as the address, so that the user learns that
  // the port is in use.
  EXPECT_THAT(
      failure,
      AllOf(HasSubstr("Failed to create remote console listen socket (0.0.0.0:" + port + ")"),
            HasSubstr(std::make_error_code(std::errc::address_in_use).message())));
}

TEST_F(ConsoleLinkTest, StaysWithinReachOfTheDeviceUnderAnotherBindAddress) {
  SetBindAddress(u"127.0.0.9");
  host_.Start();
  // The console connects to the default local address although the host is bound to 127.0.0.9.
  CConsole console(port_);
  console.AskSessionStats();

  // Has to end the console that is connected as well as stop the listening.
  host_.GetController().CloseAll();
  EXPECT_EQ(console.ReceiveToEnd(), "");
  EXPECT_THROW(CPeer{port_}, std::system_error);
}

TEST_F(ConsoleLinkTest, TakesItsPortFromTheSettingsAndOneBelowTwoAsOne) {
  CTestController& controller = host_.GetController();
  for (const auto& [setting, port] : {std::pair(u"0", 1), {u"1", 1}, {u"-7", 1}, {u"2", 2}}) {
    host_.Set(setting::SYS_CONSOLE_PORT, setting);
    EXPECT_EQ(controller.GetConsolePort(), port) << ToCodePage(setting);
  }
  // The set is passed for its key, so that the setting is missing altogether and not just small.
  CPropertySet port;
  port.SetString(setting::SYS_CONSOLE_PORT, u"");
  controller.GetSettings().RemoveKeys(port);
  EXPECT_EQ(controller.GetConsolePort(), 1);
}

TEST_F(ConsoleLinkTest, BoundToTheLoopbackAddressNeedsNoSecondPort) {
  SetBindAddress(u"127.0.0.1");
  host_.Start();
  CConsole(port_).AskSessionStats();
}

TEST_F(ConsoleLinkTest, ChecksThePasswordAgainstAVerifierOrAnOldPlainSetting) {
  host_.Start();
  // The stored text of the verifier must not work as a password itself, which the third case
  // checks.
  const CString verifier = FormatVerifier(MakeVerifier(u"Pw"));
  const struct {
    CStringView setting;
    CStringView offered;
    bool admitted;
  } cases[] = {
      {verifier, u"Pw", true}, {verifier, u"pw", false}, {verifier, verifier, false},
      {verifier, u"", false},  {u"Pw", u"Pw", true},     {u"Pw", u"pw", false},
      {u"", u"", false},       {u"", u"Pw", false},
  };
  for (const auto& [stored, offered, admitted] : cases) {
    // The setting is changed while the host runs, and the next console must already be judged by
    // it.
    host_.Set(setting::SYS_CONSOLE_PASS, stored);
    EXPECT_EQ(Admits(offered), admitted) << ToCodePage(stored) << " / " << ToCodePage(offered);
  }
  // A missing setting must admit nobody, just like an empty one, even when an empty password is
  // offered.
  CPropertySet password;
  password.SetString(setting::SYS_CONSOLE_PASS, u"");
  host_.GetController().GetSettings().RemoveKeys(password);
  EXPECT_FALSE(Admits(u""));
}

TEST_F(ConsoleLinkTest, WantsThePasswordInEveryMessage) {
  host_.Start();
  CConsole careless(port_);
  careless.AskSessionStats();
  // The first request was accepted, but that earns no trust for the connection: a message without
  // the password ends it.
  careless.Request(CFtpReqMsg());
  EXPECT_EQ(careless.ReceiveToEnd(), "");

  CConsole outdated(port_);
  outdated.AskSessionStats();
  // An open connection is measured against the current setting, so the old password stops working
  // at once.
  host_.Set(setting::SYS_CONSOLE_PASS, u"changed");
  outdated.Request(Wish(&CFtpReqMsg::want_session_stats));
  EXPECT_EQ(outdated.ReceiveToEnd(), "");
}

TEST_F(ConsoleLinkTest, ServesOneConsoleAtATime) {
  host_.Start();
  CConsole first(port_);
  first.AskSessionStats();
  // The second console is turned away without a word, and the first must still be served
  // afterwards.
  EXPECT_EQ(CPeer(port_).ReceiveToEnd(), "");
  first.AskSessionStats();

  // Half a frame must not be taken for the start of the next console's.
  first.Send(Hex("01 00 00"));
  first.ShutDownSending();
  // Waits until the host has hung up; before that the first console would still hold the only
  // place.
  first.ReceiveToEnd();
  CConsole(port_).AskSessionStats();
}

TEST_F(ConsoleLinkTest, BadInputClosesTheConsoleAndLeavesFtpAlone) {
  host_.Start();
  // This session stays logged in throughout as a witness that console errors do not reach FTP.
  CFtpClient client(host_.GetPort());
  client.LogIn();

  const std::string request = Store(Wish(&CFtpReqMsg::want_session_stats));
  const std::string schedule = Store(FlatSchedule(1));
  // Cuts off the last day: a 2-byte count and 24 speeds of 4 bytes, 98 bytes together. Two inputs
  // below put another count there: zero, and FFFF followed by a 32-bit count of 0x7FFFFFFF.
  const std::string six_days = schedule.substr(0, schedule.size() - 2 - 4 * 24);
  CFtpThrottleData unsigned_schedule = FlatSchedule(1);
  unsigned_schedule.password.clear();
  // The sizes probe the limits: 65528 is one above the largest payload accepted, and 0xFFFFFFF8
  // plus the 8 bytes of header wraps to zero in 32 bits. The fifth input claims a text of
  // 0xFFFFFFFE units at byte 14, where the first text begins.
  const std::string bad_input[] = {
      Frame(FTP_MSG_EVENT, request),
      Frame(0, ""),
      Frame(FTP_MSG_REQUEST, ""),
      Frame(FTP_MSG_REQUEST, request.substr(0, request.size() - 1)),
      Frame(FTP_MSG_REQUEST, request.substr(0, 14) + Hex("FFFEFF FFFFFF FEFFFFFF") + request),
      FrameHeader(FTP_MSG_REQUEST, 65528),
      FrameHeader(FTP_MSG_REQUEST, 0xFFFFFFFF),
      Frame(FTP_MSG_REQUEST, Store(Wish())) + FrameHeader(FTP_MSG_REQUEST, 0xFFFFFFF8),
      Frame(FTP_MSG_THROTTLE, six_days + Hex("0000")),
      Frame(FTP_MSG_THROTTLE, six_days + Hex("FFFF FFFFFF7F") + schedule),
      Frame(FTP_MSG_THROTTLE, Store(FlatSchedule(-1))),
      Frame(FTP_MSG_THROTTLE, Store(unsigned_schedule)) + Frame(FTP_MSG_REQUEST, request),
  };
  for (const std::string& bytes : bad_input) {
    // Names the index of the input in a failure message, since the bytes themselves would say
    // little.
    SCOPED_TRACE(&bytes - bad_input);
    CPeer console(port_);
    console.Send(bytes);
    EXPECT_EQ(console.ReceiveToEnd(), "");
    // Some inputs carry a schedule with a bad speed, a bad count or no password, and none of them
    // may take effect.
    EXPECT_FALSE(CThrottleSocketEngine::GetSchedule().enabled);
    client.Converse({{"NOOP", 200}});
  }
  // The FTP session is still counted as active after all the inputs.
  EXPECT_EQ(CConsole(port_).AskSessionStats().active, 1U);
}

TEST_F(ConsoleLinkTest, TakesTheLargestFrameAndSkipsWhatANewerConsoleAdds) {
  host_.Start();
  CFtpReqMsg request = Wish(&CFtpReqMsg::want_transfer_stats);
  request.version = 9;
  std::string payload = Store(request);
  // Fills the payload up to the limit of 65527 bytes with content that the host does not know.
  payload.resize(65527, '\xFF');

  CConsole console(port_);
  console.Send(Frame(FTP_MSG_REQUEST, payload));
  console.Expect<CFtpXferMsg>(FTP_MSG_XFERSTATS);
  // The added bytes must be skipped to their end, or this frame would be read from the wrong
  // place.
  console.AskSessionStats();
}

TEST_F(ConsoleLinkTest, HandlesEveryFrameOfOneReadWithoutFurtherInput) {
  host_.Start();
  CConsole console(port_);
  // All three frames can arrive in one read, after which the socket reports nothing new. The host
  // must therefore go on by itself until its buffer holds no whole frame.
  console.Send(Frame(FTP_MSG_REQUEST, Store(Wish(&CFtpReqMsg::want_network_stats))) +
               Frame(FTP_MSG_THROTTLE, Store(FlatSchedule(77))) +
               Frame(FTP_MSG_REQUEST, Store(Wish(&CFtpReqMsg::want_schedule))));
  console.Expect<CFtpNetMsg>(FTP_MSG_NETSTATS);

  CFtpThrottleData expected = FlatSchedule(77);
  // The password that came with the schedule must not be sent back.
  expected.password.clear();
  EXPECT_EQ(console.Expect<CFtpThrottleData>(FTP_MSG_THROTTLE), expected);
}

TEST_F(ConsoleLinkTest, ARemoteConsoleTalksThroughTls) {
  host_.EnableTls();
  host_.Start();
  for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
    CConsole console(port_, REMOTE);
    ASSERT_TRUE(console.StartTls({.version = version}));
    console.AskSessionStats();

    // What it sends just before it hangs up still counts.
    console.Impose(FlatSchedule(1));
    // The TLS version doubles as the speed, so the check can tell this schedule from the one
    // before it and from that of the previous round.
    console.Impose(FlatSchedule(version));
    console.SendCloseNotification();
    // The host acts on what it has received before it closes, so the schedule may be read once the
    // connection has ended.
    WaitUntil([&] { return console.HasEnded(); });
    EXPECT_EQ(CThrottleSocketEngine::GetSchedule().GetZoneSpeed(0, 0), version);
  }
}

TEST_F(ConsoleLinkTest, ARemoteConsoleGetsNothingInClearText) {
  host_.Start();
  EXPECT_EQ(CPeer(port_, REMOTE).ReceiveToEnd(), "") << "without a certificate of our own";

  host_.EnableTls();
  const std::string frames = Frame(FTP_MSG_THROTTLE, Store(FlatSchedule(1))) +
                             Frame(FTP_MSG_REQUEST, Store(Wish(&CFtpReqMsg::want_schedule)));
  // The clear text arrives where a TLS handshake is due. The host may reply with an alert of its
  // own, so the answer is not required to be empty.
  CPeer plain(port_, REMOTE);
  plain.Send(frames);
  EXPECT_THAT(plain.ReceiveToEnd(), Not(StartsWith(Hex("0B"))));

  // Ends TLS properly and then goes on in clear text on the same connection, which must not be
  // taken as a way back to plain messages.
  CPeer leaving_tls(port_, REMOTE);
  ASSERT_TRUE(leaving_tls.StartTls());
  leaving_tls.SendCloseNotification();
  leaving_tls.SendRaw(frames);
  WaitUntil([&] { return leaving_tls.HasEnded(); });
  EXPECT_FALSE(CThrottleSocketEngine::GetSchedule().enabled);
}

TEST_F(ConsoleLinkTest, OnlyARemoteConsoleHasToPassTheAddressFilter) {
  host_.EnableTls();
  host_.Start();
  // No rule exists, so with this policy the filter refuses each address it is asked about; the
  // local console must get in without it.
  SetIpPolicy(false);
  EXPECT_EQ(CPeer(port_, REMOTE).ReceiveToEnd(), "");
  CConsole(port_).AskSessionStats();
}

TEST_F(ConsoleLinkTest, CanDemandATrustedCertificateOfARemoteConsole) {
  const Identity trusted = MakeIdentity("console");
  host_.EnableTls(trusted.certificate);
  host_.Set(setting::SYS_CONSOLE_AUTH_PEER, u"true");
  host_.Start();
  // Tries a console without a certificate and one with a certificate that the host was not told to
  // trust.
  for (const auto& identity : {std::optional<Identity>(), std::optional(MakeIdentity("other"))}) {
    CPeer stranger(port_, REMOTE);
    // Held at TLS 1.2 because in TLS 1.3 the client finishes its handshake before the server has
    // judged its certificate, so the refusal would not show here.
    EXPECT_FALSE(stranger.StartTls({.version = TLS1_2_VERSION, .identity = identity}));
    // One console is served at a time, so the next must wait until this one is gone.
    WaitUntil([&] { return stranger.HasEnded(); });
  }

  CConsole console(port_, REMOTE);
  ASSERT_TRUE(console.StartTls({.identity = trusted}));
  console.AskSessionStats();
}

TEST_F(ConsoleLinkTest, AScheduleCapsATransferButNotTheConsole) {
  // A speed of 30 stands for 30 KiB, or 30720 bytes, per second. The file holds 100 seconds'
  // worth.
  constexpr size_t QUOTA = 30 * 1024;
  const std::string contents = RandomBytes(100 * QUOTA);
  WriteHostFile(DevicePath("My Documents/big.bin"), contents);
  host_.Start();
  CFtpClient client(host_.GetPort());
  client.LogIn();
  CConsole console(port_);
  console.Impose(FlatSchedule(30));
  // The reply proves that the schedule is in force before the transfer begins.
  console.AskSessionStats();

  CPeer data = client.Begin("RETR big.bin");
  std::string received;
  for (size_t second = 1; second <= 3; ++second) {
    host_.TickUntil([&] { return (received += data.ReceiveAvailable()).size() >= second * QUOTA; });
    // One more tick at the same frozen time must bring nothing beyond the quota, so the totals are
    // exactly 30720, 61440 and 92160 bytes.
    host_.Tick();
    EXPECT_EQ((received += data.ReceiveAvailable()).size(), second * QUOTA);
    if (second < 3) os::AdvanceClock(std::chrono::seconds(1));
  }

  console.Impose(FlatSchedule(0));
  // The clock stands still and the quota of this second is used up, yet the console still has to
  // be answered.
  console.AskSessionStats();
  CFtpThrottleData off = FlatSchedule(0);
  off.enabled = false;
  console.Impose(off);
  console.AskSessionStats();
  host_.Tick();
  // Compared with == so that a failure does not print megabytes of random bytes.
  EXPECT_TRUE(received + data.ReceiveToEnd() == contents);
  EXPECT_EQ(client.Finish(data), 226);
}

/// The console's end of the link.
class CClientLink : public CFtpControlConnection {
 public:
  using CFtpControlConnection::CFtpControlConnection;

  bool IsSecure() const { return GetConsoleSocket().IsSecure(); }

  void OnConnect(CFtpSocket* socket, bool connected) override {
    // Sampled before the base class handles the event, to show whether the link claimed to be
    // ready too soon.
    could_send_early = CanSend();
    CFtpControlConnection::OnConnect(socket, connected);
    // Counted last, so whoever waits for it finds the link in its final state.
    ++attempts_ended;
  }

  bool could_send_early = false;
  int attempts_ended = 0;

 private:
  // The tests need no behaviour of their own in the sockets, so both kinds are the plain class.
  std::unique_ptr<CFtpSocket> CreatePrimarySocket(CFtpListener& owner) override {
    return std::make_unique<CFtpSocket>(owner);
  }
  std::unique_ptr<CFtpSocket> CreateSecondarySocket(CFtpListener& owner) override {
    return CreatePrimarySocket(owner);
  }
};

class ClientModeTest : public ConsoleFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(link_.InitConsole(/*engine_mode=*/false)); }

  /// Whether the link can send once the attempt is over.
  bool Connect(CStringView address) {
    // Noted before the attempt starts, so that an end reported from within Connect is not missed.
    const int attempts = link_.attempts_ended;
    if (!link_.Connect(address, port_)) return false;
    WaitUntil([&] { return link_.attempts_ended > attempts; });
    return link_.CanSend();
  }

  void AskForTheFtpPort() {
    CFtpReqMsg request = Wish(&CFtpReqMsg::want_network_stats);
    ASSERT_TRUE(link_.SendMsg(FTP_MSG_REQUEST, request));
    WaitUntil([&] { return link_.HasMessage(); });
    EXPECT_EQ(link_.PeekMsgType(), FTP_MSG_NETSTATS);

    CFtpThrottleData something_else;
    // Asking for the wrong type must fail and leave the message where it is, since the next call
    // still has to get it.
    EXPECT_FALSE(link_.ReceiveMsg(something_else));
    CFtpNetMsg answer;
    ASSERT_TRUE(link_.ReceiveMsg(answer));
    EXPECT_EQ(answer.listen_port, host_.GetPort());
    EXPECT_EQ(link_.PeekMsgType(), FTP_MSG_NONE);
  }

  // A member of the derived fixture, so it is destroyed before the host whose event sink it uses.
  CClientLink link_{host_.GetEventSink()};
};

TEST_F(ClientModeTest, TalksToALocalEngineInPlainTcp) {
  EXPECT_FALSE(Connect(u"127.0.0.1")) << "nobody listens yet";
  host_.Start();
  ASSERT_TRUE(Connect(u"127.0.0.1"));
  EXPECT_FALSE(link_.IsSecure());
  // A second attempt on a connected link is refused and must not disturb the connection, which is
  // used again below.
  EXPECT_FALSE(link_.Connect(u"127.0.0.1", port_));

  CFtpReqMsg oversized = Wish();
  // 40,000 units are 80,000 bytes, more than a frame may carry. The message must be refused before
  // a part of it is sent, so that the link stays usable.
  oversized.session_address.assign(40'000, u'x');
  EXPECT_FALSE(link_.SendMsg(FTP_MSG_REQUEST, oversized));
  AskForTheFtpPort();
}

TEST_F(ClientModeTest, TalksToARemoteEngineOnlyThroughTls) {
  SetBindAddress(u"127.0.0.9");
  host_.EnableTls();
  host_.Start();
  EXPECT_FALSE(Connect(u"127.0.0.9")) << "without a context for outgoing connections";
  // Gives the host time to drop the failed attempt, which could otherwise hold the place of the
  // one console it serves.
  Settle();

  ASSERT_TRUE(CSslSocketEngine::CreateClientContext(u"", u"", u"", PeerCertificateMode::None));
  ASSERT_TRUE(Connect(u"127.0.0.9"));
  // With TLS the link must not call itself ready before the connection has been reported.
  EXPECT_FALSE(link_.could_send_early);
  EXPECT_TRUE(link_.IsSecure());
  AskForTheFtpPort();
}

TEST_F(ClientModeTest, ShunsAnEngineThatTheAddressFilterRefuses) {
  host_.Start();
  // The host does not apply the filter to local consoles, so the refusal here has to come from the
  // connecting end.
  SetIpPolicy(false);
  EXPECT_FALSE(Connect(u"127.0.0.1"));
}

}  // namespace
}  // namespace harbix::test
