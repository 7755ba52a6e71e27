// The sheet writes back only what somebody changed on it. A value that it could not show exactly,
// or that it would have put right had it been typed, stays as it was written.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>

#include "app/rules/rule_store.h"
#include "foundation/settings/registry_store.h"
#include "platform/core/registry.h"
#include "tests/app/pages/sheet_fixture.h"
#include "tests/app/pages/wizard_steps.h"

namespace harbix::test {
namespace {

using testing::IsEmpty;

/// Beyond what the toolkit's edits hold unless told otherwise.
constexpr size_t LONG_TEXT = 100'000;

constexpr const char* PAGES[] = {"System", "Users", "Network", "IP Access", "Security", "Misc."};

class UntouchedValuesTest : public SheetFixture {
 protected:
  static std::optional<RegistryValues> ReadSettings() {
    return os::ReadRegistryKey(GetRegistryPath(SETTINGS_SUBKEY));
  }

  static std::optional<RegistryValues> ReadRules() {
    return os::ReadRegistryKey(GetRulesRegistryPath());
  }
};

/// The values of `before` that `after` lacks or holds otherwise, each with what became of it.
std::vector<std::string> ListChanges(const RegistryValues& before,
                                     const std::optional<RegistryValues>& after) {
  const RegistryValues now = after.value_or(RegistryValues());
  std::vector<std::string> changes;
  for (const auto& [name, text] : before) {
    const auto found = std::ranges::find(now, name, &RegistryValue::name);
    const std::string change = ToCodePage(name) + " (" + std::to_string(text.size()) + ") ";
    if (found == now.end()) {
      changes.push_back(change + "is gone");
    } else if (found->text != text) {
      changes.push_back(change + "became (" + std::to_string(found->text.size()) + ") " +
                        ToCodePage(found->text.substr(0, 40)));
    }
  }
  return changes;
}

TEST_F(UntouchedValuesTest, OkKeepsEveryValueThatNobodyChanged) {
  const std::string long_text(LONG_TEXT, 'x');
  std::string long_folder = "/My Documents";
  while (long_folder.size() < LONG_TEXT) long_folder += "/sub";
  WriteHostFile(
      RegistryPath(),
      "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings]\n"
      "SysRootFolder=" +
          long_folder +
          "\n"
          "NetMaxConnection=300\n"
          "NetTcpPort=65535\n"
          "SysIdleTimeout=\n"
          "SysLoginAttempts=0\n"
          "SysAnonState=TRUE\n"
          "AnonWrite=False\n"
          "NetFixIPState=TRUE\n"
          "NetFixIPAddress=" +
          long_text +
          "\n"
          "SysDeflateState=True\n"
          "SysDeflComprLevel=12\n"
          "SysDeflMemLevel=0\n"
          "SysDeflWindowSize=20\n"
          "NetPolicy=TRUE\n"
          "NetRuleCount=01\n"
          "SSLState=FALSE\n"
          "SSLCertFile=\\" +
          long_text +
          ".crt\n"
          "SysAdminEmail=admin" +
          long_text +
          "@example.com\n"
          "SysWelcomeMsg=\\" +
          long_text +
          ".txt\n"
          "PowerSaveOpt=5\n"
          "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules]\n"
          "Ip0000=127.0.0.2 (the printer in the hall, which nobody may reach from here on)\n"
          "Mask0000=255.255.255.255\n"
          "Ip0001=10.0.0.0\n"
          "Mask0001=255.0.0.0\n");
  Restart();
  ASSERT_TRUE(SetPassPhrase(u"open sesame"));
  ASSERT_TRUE(SaveSettings());
  const std::optional<RegistryValues> settings = ReadSettings();
  const std::optional<RegistryValues> rules = ReadRules();
  ASSERT_TRUE(settings && rules);

  EXPECT_TRUE(OpenPage("System", [](QWidget& sheet) {
    for (const char* page : PAGES) SelectTab(sheet, page);
    // Passing through a field changes nothing either.
    SelectTab(sheet, "System");
    Find(sheet, "root_folder").setFocus(Qt::MouseFocusReason);
    for (int field = 0; field < 5; ++field) PressKey(sheet, Qt::Key_Tab);
    Click(sheet, "ok", {AnswerMessage(RESTART_MESSAGE)});
  }));
  EXPECT_THAT(ListChanges(*settings, ReadSettings()), IsEmpty());
  EXPECT_THAT(ListChanges(*rules, ReadRules()), IsEmpty());
}

/// Empties an edit and pastes `text` into it, as Ctrl+V does.
void Paste(QWidget& window, const char* field, const std::string& text) {
  Type(window, field, "");
  QApplication::clipboard()->setText(QString::fromStdString(text));
  QTest::keyClick(&Find<QLineEdit>(window, field), Qt::Key_V, Qt::ControlModifier);
}

TEST_F(UntouchedValuesTest, ATextPastedIntoAFieldIsSavedWhole) {
  std::string folder;
  while (folder.size() < LONG_TEXT) folder += "\\folder";
  const std::string email = std::string(LONG_TEXT, 'e') + "@example.com";
  const std::string phrase(LONG_TEXT, 'p');
  EXPECT_TRUE(OpenPage("System", [&](QWidget& sheet) {
    Paste(sheet, "root_folder", folder);
    SelectTab(sheet, "Misc.");
    Paste(sheet, "admin_email", email);
    SelectTab(sheet, "Security");
    Click(sheet, "enable_tls");
    Paste(sheet, "pass_phrase", phrase);
    Click(sheet, "ok", {AnswerMessage(RESTART_MESSAGE)});
  }));
  EXPECT_EQ(Saved(setting::SYS_ROOT_FOLDER).size(), folder.size() + 1);
  EXPECT_TRUE(Saved(setting::SYS_ROOT_FOLDER) == folder + "\\");
  EXPECT_EQ(Saved(setting::SYS_ADMIN_EMAIL).size(), email.size());
  EXPECT_TRUE(Saved(setting::SYS_ADMIN_EMAIL) == email);
  Restart();
  EXPECT_EQ(GetPassPhrase().value_or(u"").size(), phrase.size());
  EXPECT_TRUE(GetPassPhrase() == CString(LONG_TEXT, u'p'));
}

}  // namespace
}  // namespace harbix::test
