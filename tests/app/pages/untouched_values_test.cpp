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
#include "platform/core/secrets.h"
#include "tests/app/pages/sheet_fixture.h"
#include "tests/app/pages/wizard_steps.h"

namespace harbix::test {
namespace {

using testing::IsEmpty;

/// Beyond what the toolkit's edits hold unless told otherwise.
constexpr size_t LONG_TEXT = 100'000;

// The titles of the tabs. A page writes nothing until it has been shown, so a test of all of them
// must select each one.
constexpr const char* PAGES[] = {"System", "Users", "Network", "IP Access", "Security", "Misc."};

// Reads the registry keys directly, past the program's own settings, so that a value is seen
// exactly as it is written, with its spelling and its length.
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
  // A key that has vanished counts as an empty one, so all its former values are reported as gone.
  const RegistryValues now = after.value_or(RegistryValues());
  std::vector<std::string> changes;
  // Only the earlier values are looked up; one that is new in the later key is not reported.
  for (const auto& [name, text] : before) {
    const auto found = std::ranges::find(now, name, &RegistryValue::name);
    // Values may be 100,000 characters long, so a message gives lengths and at most the first 40
    // characters: "NetTcpPort (5) became (5) 65534".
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

/// Lines below a heading of registry.ini.
std::string WriteLines(std::string_view heading,
                       const std::vector<std::pair<std::string, std::string>>& values) {
  // The heading "A" with the value {"B", "1"} gives "[A]", then "B=1", each on a line of its own.
  // Texts are written as they are, without quoting.
  std::string lines = "[" + std::string(heading) + "]\n";
  for (const auto& [name, text] : values) {
    lines += name;
    lines += '=';
    lines += text;
    lines += '\n';
  }
  return lines;
}

// Nearly all the values here are ones that the page would show differently or correct if they were
// typed: 300 connections would become 64, port 65535 would become 65534, and "TRUE" is not the
// spelling that the sheet writes. With nothing changed, OK must leave each as it stands.
TEST_F(UntouchedValuesTest, OkKeepsEveryValueThatNobodyChanged) {
  const std::string long_text(LONG_TEXT, 'x');
  // Grows by whole parts until the limit is reached: 13 characters and 24,997 times 4 make
  // 100,001.
  std::string long_folder = "/My Documents";
  while (long_folder.size() < LONG_TEXT) long_folder += "/sub";
  const std::string long_rule =
      "127.0.0.2, the printer in the hall, which no client may ever reach";
  WriteHostFile(RegistryPath(),
                WriteLines("SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings",
                           {
                               {"SysRootFolder", long_folder},
                               {"NetMaxConnection", "300"},
                               {"NetTcpPort", "65535"},
                               {"SysIdleTimeout", ""},
                               {"SysLoginAttempts", "0"},
                               {"SysAnonState", "TRUE"},
                               {"AnonWrite", "False"},
                               {"AnonRename", ""},
                               {"NetPortState", "false"},
                               {"NetFixIPState", "TRUE"},
                               {"NetFixIPAddress", long_text},
                               {"SysDeflateState", "True"},
                               {"SysDeflComprLevel", "12"},
                               {"SysDeflMemLevel", "0"},
                               {"SysDeflWindowSize", "20"},
                               {"NetPolicy", "TRUE"},
                               {"NetRuleCount", "01"},
                               {"SSLState", "FALSE"},
                               {"SSLCertFile", "\\" + long_text + ".crt"},
                               {"SysAdminEmail", "admin" + long_text + "@example.com"},
                               {"SysWelcomeMsg", "\\" + long_text + ".txt"},
                               {"PowerSaveOpt", "5"},
                               {"SSLPassPhrase", ToCodePage(*os::ProtectSecret(u"open sesame"))},
                           }) +
                    WriteLines("SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules",
                               {
                                   {"Ip0000", long_rule},
                                   {"Mask0000", "255.255.255.255"},
                                   {"Ip0001", "10.0.0.0"},
                                   {"Mask0001", "255.0.0.0"},
                               }));
  // Makes the program read the file just written. The copies for comparison are taken after it, so
  // that whatever a start might change is not blamed on the sheet.
  Restart();
  const std::optional<RegistryValues> settings = ReadSettings();
  const std::optional<RegistryValues> rules = ReadRules();
  ASSERT_TRUE(settings && rules);

  EXPECT_TRUE(OpenPage("System", [](QWidget& sheet) {
    // Shows each page once, because one that was never opened would pass without having been
    // tested.
    for (const char* page : PAGES) SelectTab(sheet, page);
    // Passing through a field changes nothing either.
    SelectTab(sheet, "System");
    Find(sheet, "root_folder").setFocus(Qt::MouseFocusReason);
    // From the root folder, five presses pass the other four fields and end on OK, so each field
    // of the page has been entered and left, which is when a typed text would be corrected.
    for (int field = 0; field < 5; ++field) PressKey(sheet, Qt::Key_Tab);
    // The message about restarting comes up although nothing was changed, so it has to be
    // answered.
    Click(sheet, "ok", {AnswerMessage(RESTART_MESSAGE)});
  }));
  EXPECT_THAT(ListChanges(*settings, ReadSettings()), IsEmpty());
  EXPECT_THAT(ListChanges(*rules, ReadRules()), IsEmpty());
}

/// Empties an edit and pastes `text` into it, as Ctrl+V does.
void Paste(QWidget& window, const char* field, const std::string& text) {
  // Emptied first, so that the pasted text replaces the old one and is not added to it.
  Type(window, field, "");
  QApplication::clipboard()->setText(QString::fromStdString(text));
  // Sent as a key press and not set directly, so the text takes the edit's own way of pasting,
  // with its limit on length.
  QTest::keyClick(&Find<QLineEdit>(window, field), Qt::Key_V, Qt::ControlModifier);
}

// A QLineEdit holds 32,767 characters by default and silently cuts off what goes beyond, so a
// limit left in place would save about a third of each text.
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
    // The phrase field is grey until TLS is on, and a disabled widget takes no keys.
    Click(sheet, "enable_tls");
    Paste(sheet, "pass_phrase", phrase);
    Click(sheet, "ok", {AnswerMessage(RESTART_MESSAGE)});
  }));
  // The page adds the closing backslash: 14,286 times "\\folder" are 100,002 characters, and
  // 100,003 are saved. Lengths are compared separately because they can be printed, while the
  // texts themselves are too long for a message.
  EXPECT_EQ(Saved(setting::SYS_ROOT_FOLDER).size(), folder.size() + 1);
  EXPECT_TRUE(Saved(setting::SYS_ROOT_FOLDER) == folder + "\\");
  EXPECT_EQ(Saved(setting::SYS_ADMIN_EMAIL).size(), email.size());
  EXPECT_TRUE(Saved(setting::SYS_ADMIN_EMAIL) == email);
  // Makes the phrase come from what was stored, so that its protection and recovery are tested at
  // full length too.
  Restart();
  EXPECT_EQ(GetPassPhrase().value_or(u"").size(), phrase.size());
  EXPECT_TRUE(GetPassPhrase() == CString(LONG_TEXT, u'p'));
}

}  // namespace
}  // namespace harbix::test
