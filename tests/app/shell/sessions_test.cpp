// Who may log in, and what the window shows of them.

#include <QTreeWidget>
#include <gmock/gmock.h>

#include "tests/app/shell/app_fixture.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

class SessionsTest : public AppFixture {
 protected:
  // Replaces the whole stored user list, so tests call it before Launch. A failed ASSERT_TRUE
  // leaves only this helper, and the calling test goes on.
  static void StoreUsers(std::vector<UserRecord> records) {
    CAppSettings settings;
    ASSERT_TRUE(settings.Load());
    CUserList users;
    users.GetUsers() = std::move(records);
    ASSERT_TRUE(users.SaveUsers());
  }

  // One string per session, its columns joined by slashes: name, whole minutes connected, uploads,
  // downloads and last command. "Anonymous/2/0/2/RETR a.bin" is a user with two downloads after
  // 125 seconds.
  std::vector<std::string> Rows() { return GetRows(Frame(), "session_list"); }

  /// Waits for the refresh after next, the first that is sure to have seen all that went before.
  void AwaitRefresh() {
    for (int i = 0; i < 2; ++i) {
      // The marker makes a refresh visible even when the uptime itself stays the same, as it does
      // while the clock is frozen.
      Frame().GetStatusView().SetStateText(u"stale");
      WaitUntil([&] { return TextOf(Frame(), "uptime") != "stale"; });
    }
  }
};

TEST_F(SessionsTest, LoginsFollowTheUserListAndTheAnonymousRule) {
  // Two records share a name on purpose: only the first one's password is accepted, so "second" is
  // among the refused below.
  StoreUsers({{u"ann", MakeVerifier(u"secret"), FTP_RIGHT_WRITE},
              {u"ann", MakeVerifier(u"second"), FTP_RIGHT_WRITE}});
  // Six refused logins and a good one share a single connection, so the limit on attempts is
  // raised above them.
  Launch({{"SysLoginAttempts", "10"}});

  CFtpClient client(port.Get());
  // The pairs cover an anonymous password without an @, names and passwords in the wrong case, the
  // shadowed duplicate, and an unknown user, whom an address as password does not help. USER gets
  // 331 for each of them, so the refusal comes only at PASS.
  const std::pair<std::string, std::string> refused[] = {
      {"anonymous", "guest"}, {"ANONYMOUS", "a@b"}, {"ann", "SECRET"},
      {"ann", "second"},      {"Ann", "secret"},    {"bob", "a@b"}};
  for (const auto& [user, password] : refused) {
    client.Converse({{"USER " + user, 331}, {"PASS " + password, 530}});
  }
  client.LogIn("ann", "secret");
  // Ann has the write right alone, which lets her create a folder but not remove it; that is why
  // the folder must still exist afterwards.
  client.Converse({{"MKD made", 257}, {"RMD made", 550}});
  EXPECT_TRUE(std::filesystem::exists(DevicePath("My Documents/made")));
}

TEST_F(SessionsTest, EachAnonymousRightFollowsItsSettingAtTheNextLogin) {
  Launch();
  const std::pair<CStringView, std::string> cases[] = {{setting::ANON_WRITE, "MKD new"},
                                                       {setting::ANON_OVERWRITE, "STOR old"},
                                                       {setting::ANON_RENAME, "RNFR old"},
                                                       {setting::ANON_DELETE, "DELE old"}};
  WriteHostFile(DevicePath("My Documents/old"), "text");
  // DELE comes last because it uses up the file that the commands before it need. RNFR without
  // RNTO leaves the name as it is.
  for (const auto& [key, command] : cases) {
    for (const bool granted : {false, true}) {
      // The program keeps running while the setting changes, and a new client logs in for each
      // value. "TRUE" in capitals must count as true.
      SetStringSetting(key, granted ? u"TRUE" : u"false");
      CFtpClient client(port.Get());
      client.LogIn();
      // STOR needs a data connection to get its preliminary reply; the other commands ignore it.
      const CPeer data(client.EnterPassiveMode());
      EXPECT_EQ(client.Ask(command).code < 400, granted) << command;
    }
  }
}

TEST_F(SessionsTest, TheViewFollowsTheClients) {
  os::FreezeClock(CTime::Now());
  // With a capital A this is an ordinary named user with a password of its own, not the anonymous
  // login. Its rights of 0 still allow downloads.
  StoreUsers({{u"Anonymous", MakeVerifier(u"secret"), 0}});
  Launch();
  CFtpClient guest(port.Get());
  guest.LogIn("anonymous", "kim@example.org");
  // 3 << 20 bytes are 3 MiB: received once they show as 3.00, and sent twice as 6.00.
  guest.Upload("STOR a.bin", RandomBytes(3 << 20));
  CFtpClient user(port.Get());
  user.LogIn("Anonymous", "secret");
  user.Download("RETR a.bin");
  user.Download("RETR a.bin");
  os::AdvanceClock(125s);

  AwaitRefresh();
  EXPECT_THAT(Rows(), UnorderedElementsAre("kim@example.org/2/1/0/STOR a.bin",
                                           "Anonymous/2/0/2/RETR a.bin"));
  EXPECT_EQ(TextOf(Frame(), "uptime"), "0 00:02:05");
  EXPECT_EQ(TextOf(Frame(), "sessions"), "2/2");
  EXPECT_EQ(TextOf(Frame(), "sent"), "6.00");
  EXPECT_EQ(TextOf(Frame(), "received"), "3.00");

  user.GetControl().Close();
  WaitUntil([&] { return TextOf(Frame(), "sessions") == "1/2"; });
  EXPECT_THAT(Rows(), ElementsAre("kim@example.org/2/1/0/STOR a.bin"));
  // One upload and two downloads: the totals keep the transfers of the session that has just
  // closed.
  EXPECT_EQ(TextOf(Frame(), "transfers"), "1/2");

  Choose("stop");
  AwaitRefresh();
  EXPECT_EQ(TextOf(Frame(), "uptime"), "0 00:02:05");  // The guest is still there.
  guest.GetControl().Close();
  WaitUntil([&] { return TextOf(Frame(), "uptime") == "Offline"; });
  EXPECT_THAT(Rows(), ElementsAre());
}

TEST_F(SessionsTest, TheViewNeverShowsAPassword) {
  Launch({{"SysLoginAttempts", "10"}, {"NetLoginsPerIp", "10"}});
  // Each dialogue follows a USER ann and hides the password differently: mixed case, leading
  // blanks, two commands in one send, and a switch to the anonymous login after the password was
  // given.
  const std::vector<std::string> dialogues[] = {{"pAsS hunter2"},
                                                {" \tPASS hunter2"},
                                                {"USER ann\nPASS hunter2"},
                                                {"PASS hunter2", "USER anonymous"}};
  // The clients stay connected until the test ends, so that each still has its row when the view
  // is read.
  std::vector<std::unique_ptr<CFtpClient>> clients;
  for (const auto& lines : dialogues) {
    CFtpClient& client = *clients.emplace_back(std::make_unique<CFtpClient>(port.Get()));
    client.Ask("USER ann");
    for (const std::string& line : lines) client.Ask(line);
  }

  AwaitRefresh();
  // Without this count, the check on each row would also pass on an empty list.
  EXPECT_EQ(Rows().size(), clients.size());
  EXPECT_THAT(Rows(), testing::Each(testing::Not(testing::HasSubstr("hunter2"))));
}

// Somebody may type a real password after "anonymous", and the device's screen must not show it.
TEST_F(SessionsTest, AnAnonymousPasswordIsShownOnlyOnceItIsAccepted) {
  Launch({{"SysLoginAttempts", "10"}});
  CFtpClient client(port.Get());
  client.Converse({{"USER anonymous", 331}});
  AwaitRefresh();
  EXPECT_THAT(Rows(), ElementsAre("/0/0/0/USER anonymous"));

  client.Converse({{"PASS noatsign", 530}});
  AwaitRefresh();
  // The password is masked even though it was refused, and the name column stays empty until a
  // login succeeds.
  EXPECT_THAT(Rows(), ElementsAre("/0/0/0/PASS *"));

  client.Converse({{"PASS kim@example.org", 230}});
  AwaitRefresh();
  EXPECT_THAT(Rows(), ElementsAre("kim@example.org/0/0/0/PASS *"));
}

TEST_F(SessionsTest, ASecuredSessionGetsThePadlock) {
  InstallServerIdentity();
  Launch({{"SSLState", "true"}, {"SSLCertFile", ToCodePage(SERVER_IDENTITY_FILE)}});
  const auto icon = [&] {
    return Find<QTreeWidget>(Frame(), "session_list").topLevelItem(0)->icon(0).cacheKey();
  };
  CFtpClient client(port.Get());
  // The icon is read from the first row, which must exist before icon() is called.
  WaitUntil([&] { return Rows().size() == 1; });
  const auto page = icon();

  client.Secure();
  WaitUntil([&] { return icon() != page; });

  // Turning TLS off reaches the next client without a restart.
  SetBoolSetting(setting::SSL_STATE, false);
  EXPECT_GE(CFtpClient(port.Get()).Ask("AUTH TLS").code, 400);
}

}  // namespace
}  // namespace harbix::test
