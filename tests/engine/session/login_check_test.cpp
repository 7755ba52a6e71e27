// A password is checked on a worker, while the session waits and every other session goes on.

#include <fmt/format.h>

#include "platform/core/clock.h"
#include "tests/engine/session/session_fixture.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

class LoginCheckTest : public SessionFixture {
 protected:
  CCheckGate& Gate() { return host.GetCheckGate(); }

  /// Sends the lines at once, and waits until the password of the first PASS among them is held at
  /// the gate.
  void SendWhileHeld(CFtpClient& client, const std::string& lines) {
    Gate().Close();
    client.GetControl().Send(lines);
    WaitUntil([&] { return Gate().GetWaiting() == 1; });
  }
};

TEST_F(LoginCheckTest, CommandsBehindPassAreAnsweredInOrderOnceTheCheckHasEnded) {
  const struct {
    const char* password;
    std::vector<int> codes;
  } cases[] = {{"secret", {230, 257, 200}}, {"wrong", {530, 530, 530}}};
  for (const auto& [password, codes] : cases) {
    CFtpClient client = Connect();
    SendWhileHeld(client, fmt::format("USER admin\r\nPASS {}\r\nPWD\r\nNOOP\r\n", password));
    EXPECT_EQ(client.ReadReply().code, 331) << password;

    // Everybody else goes on meanwhile, and the waiting client hears nothing more.
    Converse({{"NOOP", 200}, {"PWD", 257}});
    EXPECT_EQ(Client().Download("LIST"), "");
    EXPECT_EQ(client.GetControl().ReceiveAvailable(), "") << password;

    Gate().Open();
    for (const int code : codes) EXPECT_EQ(client.ReadReply().code, code) << password;
  }
}

TEST_F(LoginCheckTest, ASessionThatClosesDuringItsCheckLeavesNothingBehind) {
  // One session besides the fixture's, so that the next client gets the same object.
  Restart({{setting::NET_MAX_CONNECTION, u"2"}});
  {
    CFtpClient leaving = Connect();
    SendWhileHeld(leaving, "USER admin\r\nPASS secret\r\n");
  }
  host.TickUntil([&] { return host.GetController().GetActiveSessionCount() == 1; });

  CFtpClient next = Connect();
  next.Converse({{"USER reader", 331}});
  Gate().Open();
  WaitUntil([&] { return Gate().GetPassed() == 1; });
  Settle();
  // The check of the client before must not log this one in, nor answer for it.
  EXPECT_EQ(next.GetControl().ReceiveAvailable(), "");
  next.Converse({{"PWD", 530}, {"PASS wrong", 530}, {"PASS secret", 230}, {"PWD", 257}});
}

TEST_F(LoginCheckTest, AServerThatStopsDuringACheckDropsItsResult) {
  CFtpClient client = Connect();
  SendWhileHeld(client, "USER admin\r\nPASS secret\r\nPWD\r\n");
  EXPECT_EQ(client.ReadReply().code, 331);

  host.GetController().StopService(/*shut_sessions_down=*/true);
  EXPECT_EQ(client.ReadReply().text, "421 Shutting system down.");
  // A new pool replaces the sessions, the waiting one among them, while its check goes on.
  host.Start();
  Gate().Open();
  WaitUntil([&] { return Gate().GetPassed() == 1; });
  Settle();
  EXPECT_EQ(client.GetControl().ReceiveToEnd(), "");

  CFtpClient next = Connect();
  next.LogIn("admin", "secret");
  next.Converse({{"PWD", 257}});
}

// As scripts and `nc -N` do: the client shuts its sending side right behind its last line.
TEST_F(LoginCheckTest, AClientThatStopsSendingDuringItsCheckIsAnsweredBeforeTheClose) {
  const struct {
    const char* lines;
    const char* replies;
  } cases[] = {
      {"PASS secret\r\nPWD\r\nQUIT\r\n",
       "230 User logged in, proceed.\r\n257 \"/\" is current directory.\r\n221 Goodbye.\r\n"},
      {"PASS secret\r\nPWD\r\n",
       "230 User logged in, proceed.\r\n257 \"/\" is current directory.\r\n"},
      {"PASS wrong\r\nPWD\r\nQUIT\r\n",
       "530 Not logged in.\r\n530 Not logged in.\r\n221 Goodbye.\r\n"},
  };
  for (const auto& [lines, replies] : cases) {
    CFtpClient client = Connect();
    SendWhileHeld(client, std::string("USER admin\r\n") + lines);
    EXPECT_EQ(client.ReadReply().code, 331) << lines;
    client.GetControl().ShutDownSending();
    host.Tick();  // The session has read the end of the input meanwhile.
    Gate().Open();
    EXPECT_EQ(client.GetControl().ReceiveToEnd(), replies) << lines;
  }

  // A reset still ends the session at once, with its check under way.
  CFtpClient broken = Connect();
  SendWhileHeld(broken, "USER admin\r\nPASS secret\r\nPWD\r\n");
  EXPECT_EQ(broken.ReadReply().code, 331);
  broken.GetControl().Reset();
  host.TickUntil([&] { return host.GetController().GetActiveSessionCount() == 1; });
  EXPECT_EQ(Gate().GetWaiting(), 1);
  Gate().Open();
}

// As `openssl s_client` does at the end of its input: the lines go in one record, and the close
// notification right behind them.
TEST_F(LoginCheckTest, AClientThatEndsTlsBehindItsLinesIsAnsweredBeforeTheClose) {
  host.EnableTls();
  const std::string lines = "PWD\r\nQUIT\r\n";
  const std::string logged_in = "257 \"/\" is current directory.\r\n221 Goodbye.\r\n";
  const struct {
    const char* user;
    const char* password;
    std::string replies;
  } cases[] = {
      {"admin", "secret", "230 User logged in, proceed.\r\n" + logged_in},
      {"admin", "wrong", "530 Not logged in.\r\n530 Not logged in.\r\n221 Goodbye.\r\n"},
      {"anonymous", "guest@test", "230 User logged in, proceed.\r\n" + logged_in},
  };
  for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
    for (const auto& [user, password, replies] : cases) {
      const std::string name = fmt::format("{} {} {}", version, user, password);
      CFtpClient client = Connect();
      client.Secure({version});
      client.Converse({{fmt::format("USER {}", user), 331}});
      const std::string pass = fmt::format("PASS {}\r\n", password) + lines;
      const bool checked = user != std::string_view("anonymous");
      if (checked) {
        SendWhileHeld(client, pass);
      } else {
        client.GetControl().Send(pass);
      }
      client.GetControl().SendCloseNotification();
      if (checked) {
        host.Tick();  // The session has read the notification meanwhile.
        Gate().Open();
      }
      EXPECT_EQ(client.GetControl().ReceiveToEnd(), replies) << name;
      WaitUntil([&] { return client.GetControl().HasEnded(); });
    }
  }

  // A reset still ends the session at once, with its check under way.
  CFtpClient broken = Connect();
  broken.Secure();
  broken.Converse({{"USER admin", 331}});
  SendWhileHeld(broken, "PASS secret\r\nPWD\r\n");
  broken.GetControl().Reset();
  host.TickUntil([&] { return host.GetController().GetActiveSessionCount() == 1; });
  EXPECT_EQ(Gate().GetWaiting(), 1);
  Gate().Open();
}

TEST_F(LoginCheckTest, TheIdleTimeStartsAgainAtTheReplyToPass) {
  Restart({{setting::SYS_IDLE_TIMEOUT, u"3"}});
  const struct {
    const char* password;
    int code;
  } cases[] = {{"secret", 230}, {"wrong", 530}};
  for (const auto& [password, code] : cases) {
    CFtpClient client = Connect();
    SendWhileHeld(client, fmt::format("USER admin\r\nPASS {}\r\n", password));
    EXPECT_EQ(client.ReadReply().code, 331);
    // The wait is the server's, however long it lasts.
    os::AdvanceClock(10s);
    host.Tick();
    EXPECT_EQ(client.GetControl().ReceiveAvailable(), "") << password;

    // The check ends between two ticks.
    os::AdvanceClock(2s);
    Gate().Open();
    EXPECT_EQ(client.ReadReply().code, code);
    os::AdvanceClock(2s);
    host.Tick();
    EXPECT_EQ(client.GetControl().ReceiveAvailable(), "") << password;
    os::AdvanceClock(1s);
    host.Tick();
    EXPECT_EQ(client.GetControl().ReceiveToEnd(),
              "421 Timeout (3 seconds): closing control connection.\r\n")
        << password;
  }
}

TEST_F(LoginCheckTest, ACheckWhoseEventIsLostEndsAtTheNextTick) {
  CTestEventLoop& sink = host.GetEventSink();
  CFtpClient client = Connect();
  client.Converse({{"USER admin", 331}});
  // PASS on its own, so that the session has no input that would bring it to read again.
  SendWhileHeld(client, "PASS secret\r\n");

  sink.SetRefusing(true);
  Gate().Open();
  WaitUntil([&] { return Gate().GetPassed() == 1 && sink.GetRefusedCount() == 1; });
  Settle();
  sink.SetRefusing(false);
  EXPECT_EQ(sink.GetRefusedCount(), 1);  // The check's own event, and nothing else.
  EXPECT_EQ(client.GetControl().ReceiveAvailable(), "");

  host.Tick();
  EXPECT_EQ(client.ReadReply().code, 230);
  client.Converse({{"PWD", 257}});
}

}  // namespace
}  // namespace harbix::test
