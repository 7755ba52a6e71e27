// The control connection itself: lines, Telnet, the gates, the pause and the time-out.

#include "tests/engine/session/session_fixture.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using ControlTest = SessionFixture;

TEST_F(ControlTest, GreetsWithTheServersName) {
  EXPECT_EQ(Client().GetGreeting().text, "220 Tarvel FTP Pro 1.70 (WINCE) Ready.");
  Restart({{setting::SYS_NAME, u"Pocket"}});
  EXPECT_EQ(Client().GetGreeting().text, "220 Pocket Tarvel FTP Pro 1.70 (WINCE) Ready.");
}

TEST_F(ControlTest, SendsRepliesOfAnyLengthWhole) {
  const CString name(5000, u'n');
  // More than the host holds for a client that reads only once the reply is complete.
  const CString email(8 << 20, u'e');
  Restart({{setting::SYS_NAME, name}, {setting::SYS_ADMIN_EMAIL, email}});
  EXPECT_EQ(Client().GetGreeting().text,
            "220 " + ToCodePage(name) + " Tarvel FTP Pro 1.70 (WINCE) Ready.");
  EXPECT_THAT(Ask("STAT"), testing::HasSubstr("\n Contact is " + ToCodePage(email) + "\n"));
  Converse({{"NOOP", 200}, {"STAT", 211}, {"QUIT", 221}});
}

TEST_F(ControlTest, AnswersPipelinedCommandsInOrder) {
  WriteFile("text", std::string(100'000, '\n'));
  std::string commands = "\r\n\r\nTYPE A\r\nSIZE text\r\n";
  for (int i = 0; i < 3000; ++i) commands += "NOOP\r\n";
  Control().Send(commands + "QUIT\r\nDELE text\r\n");
  Control().ShutDownSending();

  EXPECT_EQ(Client().ReadReply().code, 200);
  EXPECT_EQ(Client().ReadReply().text, "213 200000");
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(Client().ReadReply().text, "200 Command okay.");
  EXPECT_EQ(Control().ReceiveToEnd(), "221 Goodbye.\r\n");
  EXPECT_TRUE(Exists("text"));
}

TEST_F(ControlTest, GatesCommandsByLoginAndTransfer) {
  Connect().Converse({{"LIST", 530},
                      {"NOOP", 530},
                      {"XYZW", 530},
                      {"ACCT x", 530},
                      {"FEAT", 211},
                      {"HELP", 214},
                      {"OPTS UTF8 ON", 200},
                      {"QUIT", 221}});
  Converse({{"USER x", 502}, {"PASS x", 502}, {"XYZW", 502}, {"ACCT x", 202}});

  CPeer data = Client().Begin("STOR file");
  data.Send("12345");
  WaitUntil([&] { return Ask("STAT") == "211 Position is 5."; });
  EXPECT_EQ(Ask("CWD /"), "500 Service unavailable.");
  Converse({{"REIN", 500}, {"XYZW", 500}, {"NOOP", 200}, {"HELP", 214}, {"FEAT", 211}});
  EXPECT_EQ(Client().Finish(data), 226);
}

TEST_F(ControlTest, PausesAfterAnErrorReply) {
  Restart({{setting::SYS_CMD_TIMEOUT, u"5"}});
  // One command waits in the stream's buffer, the other in the socket.
  for (const bool pipelined : {true, false}) {
    Control().Send(pipelined ? "XYZW\r\nNOOP\r\n" : "XYZW\r\n");
    EXPECT_EQ(Client().ReadReply().code, 502);
    if (!pipelined) Control().Send("NOOP\r\n");
    os::AdvanceClock(4s);
    host.Tick();
    EXPECT_EQ(Control().ReceiveAvailable(), "");

    os::AdvanceClock(1s);
    std::string reply;
    host.TickUntil([&] { return !(reply = Control().ReceiveAvailable()).empty(); });
    EXPECT_EQ(reply, "200 Command okay.\r\n");
  }
  Restart({{setting::SYS_CMD_TIMEOUT, u"-1"}});
  Converse({{"XYZW", 502}, {"NOOP", 200}});
}

TEST_F(ControlTest, ClosesAnIdleSession) {
  os::AdvanceClock(299s);
  host.Tick();
  Converse({{"NOOP", 200}});
  os::AdvanceClock(299s);
  host.Tick();
  EXPECT_EQ(Control().ReceiveAvailable(), "");

  os::AdvanceClock(1s);
  host.Tick();
  EXPECT_EQ(Control().ReceiveToEnd(), "421 Timeout (300 seconds): closing control connection.\r\n");

  // The client never closes, and still does not keep its place.
  os::AdvanceClock(300s);
  host.TickUntil([&] { return host.GetController().GetActiveSessionCount() == 0; });
}

// A slow client reads a download out of the host's buffers long after the server's last write.
TEST_F(ControlTest, ATransferKeepsItsSessionAliveWhileItsBytesMove) {
  Restart({{setting::SYS_IDLE_TIMEOUT, u"5"}});
  const std::string contents = RandomBytes(4 << 20);
  WriteFile("file", contents);
  CPeer data = Client().Begin("RETR file");
  data.LimitReceiveBuffer(64 << 10);
  std::string received;
  for (int step = 0; step < 16; ++step) {
    received += data.Receive(256 << 10);
    os::AdvanceClock(4s);
    host.Tick();
    ASSERT_EQ(Control().ReceiveAvailable(), "") << step;
  }
  received += data.ReceiveToEnd();
  EXPECT_TRUE(received == contents);
  EXPECT_EQ(Client().Finish(data), 226);

  // An upload keeps it alive too.
  CPeer upload = Client().Begin("STOR copy");
  for (int step = 0; step < 8; ++step) {
    upload.Send(std::string(1000, 'x'));
    os::AdvanceClock(4s);
    host.Tick();
    ASSERT_EQ(Control().ReceiveAvailable(), "") << step;
  }
  EXPECT_EQ(Client().Finish(upload), 226);

  // One that has stopped reading is idle.
  data = Client().Begin("RETR file");
  data.Receive(64 << 10);
  host.Tick();
  os::AdvanceClock(5s);
  host.Tick();
  EXPECT_EQ(Control().ReceiveToEnd(), "421 Timeout (5 seconds): closing control connection.\r\n");
}

TEST_F(ControlTest, CountsWhySessionsEnded) {
  const ServiceCounters& counters = host.GetController().GetCounters();
  CFtpClient quitter = Connect();
  quitter.Converse({{"QUIT", 221}});
  EXPECT_EQ(quitter.GetControl().ReceiveToEnd(), "");
  quitter.GetControl().Close();

  CFtpClient guesser = Connect();
  guesser.Converse({{"USER reader", 331}, {"PASS a", 530}, {"PASS b", 530}, {"PASS c", 530}});
  guesser.GetControl().Send("NOOP\r\n");
  EXPECT_EQ(guesser.GetControl().ReceiveToEnd(), "");

  Control().Send(std::string(5000, 'x'));
  EXPECT_EQ(Control().ReceiveToEnd(), "500 Syntax error, command unrecognized.\r\n");
  Control().Close();

  host.TickUntil([&] { return host.GetController().GetActiveSessionCount() == 0; });
  EXPECT_EQ(counters.ended_by_peer, 1U);
  EXPECT_EQ(counters.ended_by_failed_logins, 1U);
  EXPECT_EQ(counters.ended_by_error, 1U);
}

TEST_F(ControlTest, ALineThatFillsTheBufferEndsTheSession) {
  Converse({{"NOOP " + std::string(4089, 'x'), 200}});
  Control().Send(std::string(5000, 'x'));
  EXPECT_EQ(Control().ReceiveToEnd(), "500 Syntax error, command unrecognized.\r\n");
}

TEST_F(ControlTest, RefusesTelnetOptionsAndStripsTelnetCommands) {
  Control().Send("\xFF\xFB\x01\xFF\xFD\x03NO\xFF\xFA\x18 term");
  EXPECT_EQ(Control().Receive(6), "\xFF\xFE\x01\xFF\xFC\x03");
  Converse({{"inal\xFF\xF0\xFF\xF1OP", 200}, {"QUIT\xFF\xF2NOOP", 200}});

  EXPECT_EQ(Ask("MKD a\xFF\xFFz"), "257 \"a\xFF\xFFz\" directory created.");
  EXPECT_TRUE(Exists("a\xFFz"));

  Control().Send("\xFF\xF4");
  EXPECT_EQ(Control().ReceiveToEnd(), "");
}

// 0xF2 is "ò" in Latin-1, and only a Data Mark behind IAC.
TEST_F(ControlTest, ANameMayHoldTheByteOfADataMark) {
  WriteFile("cann\xF2.txt", "song");
  EXPECT_EQ(Client().Download("NLST"), "cann\xF2.txt\r\n");
  EXPECT_EQ(Client().Download("RETR cann\xF2.txt"), "song");

  Control().Send("NOOP\r\nSIZE cann\xF2.txt\r\n");
  EXPECT_EQ(Client().ReadReply().text, "200 Command okay.");
  EXPECT_EQ(Client().ReadReply().text, "213 4");

  // A Data Mark whose IAC came in the read before is still one.
  Control().Send("\xFF");
  Settle();
  Control().SendUrgent(
      "\xF2"
      "DELE cann\xF2.txt\r\n");
  EXPECT_EQ(Client().ReadReply().code, 250);
  EXPECT_FALSE(Exists("cann\xF2.txt"));
}

TEST_F(ControlTest, EchoesArgumentsAsPlainTextOnOneLine) {
  EXPECT_EQ(Ask("MKD %s%n{}"), "257 \"%s%n{}\" directory created.");
  EXPECT_EQ(Ask("HELP X\n226 forged"), "502 Unknown command X?226 forged.");
  EXPECT_EQ(Ask("HELP X\0Y"s), "502 Unknown command X.");
}

TEST_F(ControlTest, StrayBytesNameTheSameEntriesWithUtf8On) {
  WriteFile("caf\xE9", "x");
  WriteFile("d\xE9j\xE0/inner", "");
  Converse({{"OPTS UTF8 ON", 200}, {"OPTS UTF8 NLIST", 200}, {"MKD größe", 257}});
  EXPECT_EQ(Client().Download("NLST caf*"), "caf\xE9\r\n");

  EXPECT_EQ(Ask("SIZE caf\xE9"), "213 1");
  EXPECT_EQ(Client().Download("RETR caf\xE9"), "x");
  // Pipelined behind each other, with a name that is valid UTF-8 between them.
  Control().Send("CWD d\xE9j\xE0\r\nPWD\r\nCWD ..\r\nRMD größe\r\nDELE caf\xE9\r\nNOOP\r\n");
  for (const std::string reply :
       {"250 Requested file action okay, completed.",
        "257 \"/pub/d\xE9j\xE0\" is current directory.",
        "250 Requested file action okay, completed.", "250 Requested file action okay, completed.",
        "250 Requested file action okay, completed.", "200 Command okay."}) {
    EXPECT_EQ(Client().ReadReply().text, reply);
  }
  EXPECT_FALSE(Exists("caf\xE9"));
  EXPECT_FALSE(Exists("größe"));
}

}  // namespace
}  // namespace harbix::test
