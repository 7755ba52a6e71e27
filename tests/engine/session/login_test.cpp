/*
 * Logs in over the control connection under different settings and users, and checks what each
 * login allows, shows and leaves behind. Some tests use the fixture's session, which is logged in
 * already and has to give up its login through REIN first; others connect clients of their own.
 * Settings made on the host take effect on the sessions that log in afterwards.
 */
#include <fmt/format.h>

#include "tests/engine/session/session_fixture.h"

namespace harbix::test {
namespace {

using testing::HasSubstr;
using LoginTest = SessionFixture;

TEST_F(LoginTest, AllowsAnotherTryUntilTheLimit) {
  Connect().Converse(
      {{"USER reader", 331}, {"PASS wrong", 530}, {"PASS secret", 230}, {"PWD", 257}});

  CFtpClient guesser = Connect();
  // The PASS before any USER is only out of order. After the second wrong password even the right
  // one gets no reply, just the end of the connection.
  guesser.Converse({{"PASS secret", 503}, {"USER reader", 331}, {"PASS a", 530}, {"PASS b", 530}});
  guesser.GetControl().Send("PASS secret\r\n");
  EXPECT_EQ(guesser.GetControl().ReceiveToEnd(), "");
}

TEST_F(LoginTest, ObeysThePolicyOnAnonymousAndClearTextLogins) {
  host.EnableTls();
  host.Set(setting::SYS_ANON_STATE, u"false");
  host.Set(setting::SYS_REQ_SSL_LOGIN, u"true");
  CFtpClient client = Connect();
  EXPECT_EQ(client.Ask("USER anonymous").text, "500 User not allowed.");
  EXPECT_EQ(client.Ask("USER reader").text, "534 Secure login required.");
  // Only the name in lower case is the anonymous one; any other spelling names a user.
  EXPECT_EQ(Connect().Ask("USER Anonymous").text, "534 Secure login required.");
  client.Secure();
  client.LogIn("reader", "secret");
}

TEST_F(LoginTest, RightsLimitWhatAUserMayChange) {
  WriteFile("dir/old", "old");
  CFtpClient reader = Connect();
  reader.LogIn("reader", "secret");
  // The reader may change nothing, and the code depends on the command: 553 for storing and for
  // setting a time, 550 for the others. RNTO gets 550 here, not the 503 for a missing RNFR.
  reader.Converse({{"STOR new", 553},
                   {"STOU", 553},
                   {"APPE dir/old", 553},
                   {"MKD new", 550},
                   {"DELE dir/old", 550},
                   {"RMD dir", 550},
                   {"RNFR dir", 550},
                   {"RNTO x", 550},
                   {"MDTM 20200101000000 dir/old", 553}});
  EXPECT_EQ(reader.Download("RETR dir/old"), "old");

  CFtpClient writer = Connect();
  writer.LogIn("writer", "secret");
  writer.Upload("STOR new", "new");
  // The writer may create files but not replace, extend or delete them, not even the one it has
  // just stored.
  writer.Converse({{"STOR dir/old", 553}, {"APPE dir/old", 553}, {"DELE new", 550}});
  EXPECT_EQ(ReadFile("dir/old"), "old");
}

TEST_F(LoginTest, SendsTheWelcomeFile) {
  std::string file = "Hello\r\n\n" + std::string(600, 'x') + "\nstray \xE9\n";
  // Lines are cut at 255 characters: the 600 x arrive as 255 + 255 + 90. The empty line is kept,
  // CR LF and LF both end a line, and the byte E9 passes unchanged.
  std::string reply = fmt::format("230-Hello\n230-\n230-{0}\n230-{0}\n230-{1}\n230-stray \xE9\n",
                                  std::string(255, 'x'), std::string(90, 'x'));
  for (int i = 0; i < 2000; ++i) {
    file += fmt::format("line {}\n", i);
    reply += fmt::format("230-line {}\n", i);
  }
  WriteHostFile(DevicePath("welcome.txt"), file + "no line end");
  host.Set(setting::SYS_WELCOME_MSG_STATE, u"true");
  host.Set(setting::SYS_WELCOME_MSG, u"\\welcome.txt");

  CFtpClient client = Connect();
  client.Converse({{"USER reader", 331}});
  // NOOP goes out together with PASS, so its reply must wait until the whole long welcome has been
  // sent.
  EXPECT_EQ(client.Ask("PASS secret\r\nNOOP").text,
            reply + "230-no line end\n230 User logged in, proceed.");
  EXPECT_EQ(client.ReadReply().code, 200);
}

TEST_F(LoginTest, ReinStartsOver) {
  // Each setting made before REIN is probed after it: PASV works although EPSV ALL had ruled it
  // out, and MKD fails because the reader's rights have replaced those of the login before.
  Converse({{"MODE Z", 200},
            {"EPSV ALL", 200},
            {"REIN now", 500},
            {"REIN", 220},
            {"PWD", 530},
            {"USER reader", 331},
            {"PASS secret", 230},
            {"PASV", 227},
            {"MKD /pub/new", 550}});
  EXPECT_EQ(Ask("PWD"), "257 \"/\" is current directory.");
  EXPECT_THAT(Ask("STAT"), HasSubstr("TYPE: ASCII\n MODE: STREAM"));
}

TEST_F(LoginTest, NeverShowsARealPassword) {
  Converse({{"REIN", 220}, {"USER reader", 331}});
  const CHarbixConnection& session = host.GetOpenSession();
  // Variants of PASS that a plain comparison with the start of the line would miss: lower case, a
  // leading blank, a foreign character inside the word, and a second line within the first.
  for (const char* line :
       {"pass hunter2", " PASS hunter2", "P-ASS hunter2", "HELP\nPASS hunter2", "USER anonymous"}) {
    Ask(line);
    EXPECT_THAT(ToCodePage(session.GetMaskedCommandLine() + session.GetUser().GetIdentity()),
                testing::Not(HasSubstr("hunter2")))
        << line;
  }
}

}  // namespace
}  // namespace harbix::test
