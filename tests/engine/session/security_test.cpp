/*
 * Runs sessions under TLS and checks which connections are protected, when protection begins and
 * ends, and what becomes of bytes that arrive on the wrong side of that line. The control and data
 * connections are handled apart: the client first secures the control connection, and SetDataTls
 * then decides what it does on data connections, whether or not that suits the level agreed by
 * PROT. The tests that leave TLS wait for the engine's close notification before they send clear
 * text.
 */
#include "tests/engine/session/session_fixture.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

class SecurityTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    host.EnableTls(alice.certificate + bob.certificate);
  }

  /// After CCC or REIN, our close notification waits for the engine's ticks.
  void TickUntilNotified() {
    host.TickUntil([&] { return Control().HasEnded() || Control().GotCloseNotification(); });
  }

  // The identities are built together with the fixture object, so they are ready when SetUp hands
  // over their certificates.
  const Identity alice = MakeIdentity("alice");
  const Identity bob = MakeIdentity("bob");
};

TEST_F(SecurityTest, ProtectsTransfersInEveryVersionAndMode) {
  for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
    CFtpClient client = Connect();
    client.Secure({version});
    client.LogIn();
    for (const bool active : {false, true}) {
      client.SetActive(active);
      for (const size_t size : {0, 9'000'000}) {
        const std::string contents = RandomBytes(size, version);
        client.Upload("STOR file", contents);
        EXPECT_TRUE(ReadFile("file") == contents);
        EXPECT_TRUE(client.Download("RETR file") == contents);
      }
      EXPECT_EQ(client.Download("NLST"), "file\r\n");
    }
  }
  EXPECT_NE(host.GetTransferReports().back().flags & FTP_XFER_SECURE, 0);
}

TEST_F(SecurityTest, NegotiatesInTheRightOrder) {
  CFtpClient client = Connect();
  // Before AUTH has succeeded there is nothing to protect, so PBSZ, PROT and CCC are refused, each
  // in its turn.
  client.Converse(
      {{"PBSZ 0", 503}, {"PROT P", 503}, {"CCC", 533}, {"AUTH", 502}, {"AUTH KERBEROS", 504}});
  client.Secure();
  // TLS needs no protection buffer, so any size asked for is answered with 0.
  EXPECT_EQ(client.Ask("PBSZ 16384").text, "200 PBSZ=0.");
  // 4294967296 is 2^32, one more than 32 bits can hold. CCC is refused here before the login,
  // whereas it succeeds on the logged-in session of the next test.
  client.Converse({{"PROT P", 200},
                   {"PROT P", 503},
                   {"AUTH TLS", 431},
                   {"PBSZ 4294967296", 501},
                   {"CCC", 534},
                   {"CCC now", 502}});
  client.LogIn();
  client.Converse({{"PROT S", 536}, {"PROT PP", 501}, {"PROT X", 504}, {"PROT c", 200}});
  // PROT c, accepted in lower case, has made the data connections clear, so the client must not
  // begin a handshake on them.
  client.SetDataTls(std::nullopt);
  client.Upload("STOR file", "clear");
  EXPECT_EQ(ReadFile("file"), "clear");

  // The setting also binds sessions that are open already: the fixture's client connected before
  // it changed.
  host.Set(setting::SSL_STATE, u"false");
  Converse({{"AUTH TLS", 534}});
}

TEST_F(SecurityTest, CccAndReinReturnToClearText) {
  Client().Secure();
  Converse({{"CCC", 200}});
  TickUntilNotified();
  Control().StopTls("STAT\r\n");
  EXPECT_THAT(Client().ReadReply().text, testing::HasSubstr("AUTH: NONE"));

  // A session that went back to clear text can be secured again.
  Client().Secure();
  Converse({{"REIN", 220}});
  TickUntilNotified();
  Control().StopTls();
  // Unlike CCC, REIN drops the login as well.
  Converse({{"PWD", 530}});
}

TEST_F(SecurityTest, CccLeavesTheDataConnectionsAsProtectedAsTheyWere) {
  WriteFile("file", "the secret");
  const struct {
    const char* level;
    bool answered;  // whether the client answers our close notification with its own
  } cases[] = {{"PROT P", true}, {"PROT P", false}, {"PROT C", true}};
  for (const auto& [level, answered] : cases) {
    const bool protect = level == std::string_view("PROT P");
    Client().Secure();
    Converse({{level, 200}, {"CCC", 200}});
    TickUntilNotified();
    const std::string notification = Control().EndTls();
    // In the second case the clear text comes without a notification from the client, and must be
    // understood all the same.
    Control().SendRaw((answered ? notification : "") + "STAT\r\n");
    EXPECT_THAT(Client().ReadReply().text, testing::HasSubstr("AUTH: NONE")) << level;

    if (!protect) Client().SetDataTls(std::nullopt);
    EXPECT_EQ(Client().Download("RETR file"), "the secret") << level;
    // The flag must follow the level set by PROT, not the control connection, which is in clear
    // text in every case here.
    EXPECT_EQ((host.GetTransferReports().back().flags & FTP_XFER_SECURE) != 0, protect) << level;
    Client().Upload("STOR new", level);
    EXPECT_EQ(ReadFile("new"), level);
  }
}

TEST_F(SecurityTest, NoClearTextIsObeyedAfterTheClientEndsTlsByItself) {
  WriteFile("file", "");
  Client().Secure();
  // No CCC has been agreed, so the end of TLS is the end of the session, and the clear DELE behind
  // it must not be carried out.
  Control().SendCloseNotification();
  Control().SendRaw("DELE file\r\n");
  WaitUntil([&] { return Control().HasEnded(); });
  EXPECT_TRUE(Exists("file"));
}

TEST_F(SecurityTest, ClearTextBehindAuthIsDropped) {
  WriteFile("file", "");
  // The clear text behind AUTH ends in half a command. If it were kept, the protected "le" below
  // would complete it to "DELE file"; the 502 shows that "le" stood alone.
  Converse({{"AUTH TLS\r\nDELE file\r\nDELE fi", 234}});
  ASSERT_TRUE(Control().StartTls());
  Converse({{"le", 502}});
  EXPECT_TRUE(Exists("file"));
}

TEST_F(SecurityTest, ProtLeavesNoDataConnectionBehind) {
  Client().Secure();
  Converse({{"PROT C", 200}});
  // The connection is made under PROT C and stays unused, because RETR fails before any data is
  // sent. Raising the level must close it, or a later protected transfer might find a connection
  // made in clear text.
  CPeer left_over(Client().EnterPassiveMode());
  Converse({{"RETR missing", 550}});
  Settle();
  Converse({{"PROT P", 200}});
  EXPECT_EQ(left_over.ReceiveToEnd(), "");
}

TEST_F(SecurityTest, AStrangerAtAProtectedPassivePortGetsNoHandshake) {
  WriteFile("file", "the secret");
  Client().Secure();
  const uint16_t port = Client().EnterPassiveMode();
  // It comes from an address other than the control connection's. It must be turned away without
  // using up the port, since the rightful client connects to the same port below.
  CPeer stranger(port, "127.0.0.2");
  EXPECT_FALSE(stranger.StartTls());

  Converse({{"RETR file", 125}});
  CPeer data(port);
  ASSERT_TRUE(data.StartTls());
  EXPECT_EQ(data.ReceiveToEnd(), "the secret");
  EXPECT_EQ(Client().Finish(data), 226);
}

TEST_F(SecurityTest, AFailedHandshakeEndsTheSession) {
  Converse({{"AUTH TLS", 234}});
  // The line stands where the handshake should begin. It must break the session, and not be read
  // as a command.
  Control().Send("MKD sneaked\r\n");
  // Waiting for the end makes sure that the line has been dealt with before the directory is
  // checked.
  Control().ReceiveToEnd();
  EXPECT_FALSE(Exists("sneaked"));
}

TEST_F(SecurityTest, AProtectedTransferMovesNoClearByte) {
  WriteFile("file", "the secret");
  // This connection was made before AUTH, so the protected session must refuse to use it, and must
  // close it without a byte.
  CPeer from_before(Client().EnterPassiveMode());
  Settle();
  Client().Secure();
  Converse({{"RETR file", 425}});
  EXPECT_EQ(from_before.ReceiveToEnd(), "");

  Client().SetDataTls(std::nullopt);
  for (const char* command : {"RETR file", "STOR new"}) {
    CPeer data = Client().Begin(command);
    data.Send("no handshake, but clear text");
    // The engine may still send bytes of TLS itself, so the check looks for the file's contents
    // and not for silence.
    EXPECT_THAT(data.ReceiveToEnd(), testing::Not(testing::HasSubstr("secret")));
    EXPECT_EQ(Client().ReadReply().code, 426) << command;
  }
  // STOR had created the file, but none of the clear bytes got into it.
  EXPECT_EQ(ReadFile("new"), "");

  Client().SetDataTls(TlsOptions());
  CPeer data = Client().Begin("STOR new");
  data.Send("protected");
  data.SendCloseNotification();
  // The close notification has ended the upload, so what follows is not part of the file, and the
  // transfer still counts as complete.
  data.SendRaw(" and then clear");
  data.Close();
  EXPECT_EQ(Client().ReadReply().code, 226);
  EXPECT_EQ(ReadFile("new"), "protected");
}

TEST_F(SecurityTest, AnUploadMayEndBetweenRecordsButNotInsideOne) {
  Client().Secure();
  // With 0 bytes missing the connection closes behind a whole record, without a notification, and
  // the upload counts as complete (226). With 1 byte missing the record cannot be opened, and the
  // upload fails (426).
  for (const size_t missing : {0, 1}) {
    CPeer data = Client().Begin("STOR file");
    const std::string record = data.Encrypt("contents");
    data.SendRaw(record.substr(0, record.size() - missing));
    data.Close();
    EXPECT_EQ(Client().ReadReply().code, missing == 0 ? 226 : 426);
  }
}

TEST_F(SecurityTest, TheDataConnectionMustShowTheSameCertificate) {
  WriteFile("file", "the secret");
  host.Set(setting::SSL_VERIFY_CERT, u"true");
  Client().Secure({.identity = alice});
  EXPECT_EQ(Client().Download("RETR file"), "the secret");
  Client().Upload("STOR new", "from alice");

  // Bob has a certificate, but not the one shown on the control connection; the second client
  // shows none. Both are refused with 435, and neither receives a byte.
  for (const auto& identity : {std::optional(bob), std::optional<Identity>()}) {
    Client().SetDataTls(TlsOptions{.identity = identity});
    for (const char* command : {"RETR file", "APPE new"}) {
      CPeer data = Client().Begin(command);
      EXPECT_EQ(data.ReceiveToEnd(), "");
      EXPECT_EQ(Client().ReadReply().code, 435) << command;
    }
  }
}

TEST_F(SecurityTest, AfterCccTheDataConnectionMustStillShowTheSameCertificate) {
  WriteFile("file", "the secret");
  host.Set(setting::SSL_VERIFY_CERT, u"true");
  Client().Secure({.identity = alice});
  Converse({{"PROT P", 200}, {"CCC", 200}});
  TickUntilNotified();
  // EndTls returns the client's notification, which goes out in one piece with the clear NOOP
  // behind it.
  Control().SendRaw(Control().EndTls() + "NOOP\r\n");
  EXPECT_EQ(Client().ReadReply().code, 200);
  EXPECT_EQ(Client().Download("RETR file"), "the secret");

  // The control connection no longer has TLS, so the engine must have kept Alice's certificate
  // from before CCC to compare with.
  for (const auto& identity : {std::optional(bob), std::optional<Identity>()}) {
    Client().SetDataTls(TlsOptions{.identity = identity});
    CPeer data = Client().Begin("RETR file");
    EXPECT_EQ(data.ReceiveToEnd(), "");
    EXPECT_EQ(Client().ReadReply().code, 435);
  }
}

TEST_F(SecurityTest, AnIdleSecuredSessionIsClosedAtOnce) {
  Client().Secure();
  Converse({{"NOOP", 200}});
  // The reference is taken while the session is open, because its state is read after the close.
  const CHarbixConnection& session = host.GetOpenSession();
  os::AdvanceClock(300s);
  host.Tick();
  EXPECT_EQ(Client().ReadReply().code, 421);
  // The client has not answered with a close notification of its own, and the session must not
  // wait for one.
  EXPECT_TRUE(session.HasEnded());
  EXPECT_EQ(session.GetCloseReason(), FTP_CLOSE_IDLE);
}

}  // namespace
}  // namespace harbix::test
