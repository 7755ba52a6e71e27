#include <gmock/gmock.h>

#include "engine/access/session_user.h"
#include "tests/app/pages/sheet_fixture.h"
#include "tests/support/ftp_client.h"
#include "tests/support/server_process.h"

namespace harbix::test {
namespace {

using testing::ElementsAre;

class UserPageTest : public SheetFixture {
 protected:
  void AddUser(CStringView name, CStringView password, uint32_t rights) {
    users.GetUsers().push_back({CString(name), MakeVerifier(password), rights});
    ASSERT_TRUE(users.SaveUsers());
  }

  /// Logs in against the file, not against the list in memory.
  static std::optional<uint32_t> LogIn(CStringView name, CStringView password) {
    CUserList saved;
    EXPECT_TRUE(saved.LoadUsers());
    return saved.CheckLogin(name, password);
  }
};

TEST_F(UserPageTest, ANewUserStaysWhenTheSheetIsCancelled) {
  const ModalStep fill_in = [](QWidget& profile) {
    Type(profile, "user_name", std::string(31, 'n') + "😀");
    Type(profile, "password", "123456789");
    EXPECT_EQ(TextOf(profile, "user_name"), std::string(31, 'n'));
    Click(profile, "right_write");
    EXPECT_EQ(TextOf(profile, "password"), "12345678");
    Click(profile, "right_rename");
    Click(profile, "ok");
  };
  OpenPage("Users", [&](QWidget& sheet) {
    Click(sheet, "new_user", {fill_in});
    Click(sheet, "new_user", {[](QWidget& profile) { Click(profile, "cancel"); }});
    Click(sheet, "new_user", {[](QWidget& profile) { PressKey(profile, Qt::Key_Return); }});
    EXPECT_THAT(GetRows(sheet, "user_list"), ElementsAre(std::string(31, 'n'), ""));
    Click(sheet, "cancel");
  });
  EXPECT_EQ(LogIn(CString(31, u'n'), u"12345678"), FTP_RIGHT_WRITE | FTP_RIGHT_RENAME);
  EXPECT_EQ(LogIn(u"", u""), 0);
}

TEST_F(UserPageTest, ANameLosesTheBlanksBeforeItForAClientCannotSendThem) {
  OpenPage("Users", [](QWidget& sheet) {
    Click(sheet, "new_user", {[](QWidget& profile) {
            Type(profile, "user_name", "   bob");
            Type(profile, "password", "secret");
            EXPECT_EQ(TextOf(profile, "user_name"), "bob");
            Click(profile, "ok");
          }});
    Click(sheet, "new_user", {[](QWidget& profile) {
            Type(profile, "user_name", "  " + std::string(32, 'n'));
            PressKey(profile, Qt::Key_Return);
          }});
    EXPECT_THAT(GetRows(sheet, "user_list"), ElementsAre("bob", std::string(32, 'n')));
    Click(sheet, "ok");
  });

  const CServerProcess server;
  CFtpClient client(server.GetPort());
  client.LogIn("bob", "secret");
}

TEST_F(UserPageTest, APasswordChangesOnlyWhenItsFieldIsTypedInto) {
  AddUser(u"ann", u"one", 0);
  AddUser(u"bob", u"two", FTP_RIGHT_DELETE);
  const auto edit_bob = [this](const ModalStep& edit) {
    OpenPage("Users", [&](QWidget& sheet) {
      SelectRow(sheet, "user_list", 1);
      Click(sheet, "edit_user", {edit});
    });
  };

  edit_bob([](QWidget& profile) {
    EXPECT_EQ(TextOf(profile, "user_name"), "bob");
    EXPECT_EQ(TextOf(profile, "password"), "");
    EXPECT_TRUE(IsChecked(profile, "right_delete"));
    PressKey(profile, Qt::Key_Tab);
    EXPECT_EQ(GetFocus(profile), "password");
    Click(profile, "right_delete");
    Click(profile, "right_overwrite");
    Click(profile, "ok");
  });
  EXPECT_EQ(LogIn(u"bob", u"two"), FTP_RIGHT_OVERWRITE);

  edit_bob([](QWidget& profile) {
    Type(profile, "password", "x");
    PressKey(profile, Qt::Key_Backspace);
    PressKey(profile, Qt::Key_Return);
  });
  EXPECT_EQ(LogIn(u"bob", u""), FTP_RIGHT_OVERWRITE);
  EXPECT_EQ(LogIn(u"ann", u"one"), 0);
}

TEST_F(UserPageTest, AStoredNameStaysAsItIsUnlessItIsTypedInto) {
  AddUser(u"  bob", u"two", 0);
  OpenPage("Users", [](QWidget& sheet) {
    SelectRow(sheet, "user_list", 0);
    Click(sheet, "edit_user", {[](QWidget& profile) {
            Find(profile, "user_name").setFocus(Qt::MouseFocusReason);
            PressKey(profile, Qt::Key_Tab);
            Click(profile, "right_write");
            Click(profile, "ok");
          }});
  });
  EXPECT_EQ(LogIn(u"  bob", u"two"), FTP_RIGHT_WRITE);
}

TEST_F(UserPageTest, EditAndDeleteNeedASelection) {
  AddUser(u"ann", u"one", 0);
  AddUser(u"bob", u"two", 0);
  OpenPage("Users", [](QWidget& sheet) {
    Click(sheet, "edit_user");
    Click(sheet, "delete_user");
    SelectRow(sheet, "user_list", 0);
    Click(sheet, "delete_user");
    Click(sheet, "delete_user");
    EXPECT_THAT(GetRows(sheet, "user_list"), ElementsAre("bob"));
  });
  EXPECT_EQ(LogIn(u"ann", u"one"), std::nullopt);
  EXPECT_EQ(LogIn(u"bob", u"two"), 0);
}

TEST_F(UserPageTest, AChangeThatCannotBeSavedIsTakenBack) {
  AddUser(u"ann", u"one", 0);
  permissions(os::GetDeviceDirectory() / "Windows/TarvelFTP.dat",
              std::filesystem::perms::owner_read);
  OpenPage("Users", [](QWidget& sheet) {
    SelectRow(sheet, "user_list", 0);
    Click(sheet, "delete_user", {AnswerMessage("Failed to write password file!")});
    EXPECT_THAT(GetRows(sheet, "user_list"), ElementsAre("ann"));
  });
  EXPECT_EQ(users.CheckLogin(u"ann", u"one"), 0);
}

TEST_F(UserPageTest, TheAnonymousRightsAreSavedEvenWhileGrey) {
  SetBoolSetting(setting::ANON_RENAME, false);
  OpenPage("Users", [](QWidget& sheet) {
    Click(sheet, "anon_delete");
    Click(sheet, "allow_anonymous");
    EXPECT_FALSE(IsEnabled(sheet, "anon_write"));
    Click(sheet, "ok");
  });
  EXPECT_EQ(Saved(setting::SYS_ANON_STATE), "false");
  EXPECT_EQ(Saved(setting::ANON_WRITE), "true");
  EXPECT_EQ(Saved(setting::ANON_OVERWRITE), "true");
  EXPECT_EQ(Saved(setting::ANON_DELETE), "false");
  EXPECT_EQ(Saved(setting::ANON_RENAME), "false");
}

}  // namespace
}  // namespace harbix::test
