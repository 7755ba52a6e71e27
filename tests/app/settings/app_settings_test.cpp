#include "app/settings/app_settings.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "platform/core/password.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class AppSettingsTest : public SettingsFixture {
 protected:
  void RestartWith(const std::string& lines) {
    WriteHostFile(RegistryPath(), "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings]\n" + lines);
    Restart();
  }
};

TEST_F(AppSettingsTest, TheRegistryLiesOverOurDefaultsAndThoseOverTheEngines) {
  RestartWith("NetTcpPort=2121\nAnonWrite=TRUE\nNetPortState=false\nSysIdleTimeout=-9\n");

  EXPECT_EQ(GetIntSetting(setting::NET_LOGINS_PER_IP), 4);
  EXPECT_EQ(GetIntSetting(setting::NET_MAX_CONNECTION), 16);
  EXPECT_EQ(GetStringSetting(setting::SYS_ROOT_FOLDER), u"\\My Documents\\");
  EXPECT_EQ(GetStringSetting(setting::SYS_WELCOME_MSG), u"\\My Documents\\Welcome.txt");
  EXPECT_EQ(GetStringSetting(setting::PASSWORD_FILE), u"\\Windows\\TarvelFTP.dat");
  EXPECT_EQ(GetIntSetting(setting::NET_TCP_PORT), 2121);
  EXPECT_EQ(GetIntSetting(setting::SYS_IDLE_TIMEOUT), -9);
  EXPECT_TRUE(GetBoolSetting(setting::ANON_DELETE));
  EXPECT_TRUE(GetBoolSetting(setting::ANON_WRITE)) << "any letter case counts";
  EXPECT_TRUE(GetBoolSetting(setting::NET_PORT_STATE)) << "cannot be switched off";
}

TEST_F(AppSettingsTest, EverySwitchIsCheckedAndKeepsItsDefaultWhenEmpty) {
  const CPropertySet defaults = GetSettingsStore();
  std::string empty_switches;
  for (const auto& [key, value] : defaults) {
    if (value != u"true" && value != u"false") continue;
    EXPECT_NE(std::ranges::find(setting::SWITCHES, key), std::end(setting::SWITCHES))
        << ToCodePage(key);
    empty_switches += ToCodePage(key) + "=\n";
  }
  RestartWith(empty_switches);
  EXPECT_TRUE(GetSettingsStore().Equals(defaults));

  for (const CStringView key : setting::SWITCHES) {
    for (const std::string text : {"FALSE", "True"}) {
      RestartWith(ToCodePage(key) + "=" + text + "\n");
      EXPECT_EQ(GetBoolSetting(key), text == "True" || key == setting::NET_PORT_STATE);
    }
    CAppSettings settings;
    WriteHostFile(RegistryPath(),
                  "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings]\n" + ToCodePage(key) + "=yes\n");
    CString problem;
    EXPECT_FALSE(settings.Load(&problem));
    EXPECT_EQ(ToCodePage(problem),
              ToCodePage(key) + " is \"yes\", which is neither true nor false");
  }
}

TEST_F(AppSettingsTest, EveryNumberIsCheckedAndKeepsItsDefaultWhenEmpty) {
  const CPropertySet defaults = GetSettingsStore();
  std::string empty_numbers;
  for (const auto& [key, value] : defaults) {
    if (value.empty() || !std::ranges::all_of(value, IsDigit)) continue;
    EXPECT_NE(std::ranges::find(setting::NUMBERS, key), std::end(setting::NUMBERS))
        << ToCodePage(key);
    if (key != setting::NET_TCP_PORT) empty_numbers += ToCodePage(key) + "=\n";
  }
  RestartWith(empty_numbers);
  EXPECT_TRUE(GetSettingsStore().Equals(defaults));

  for (const CStringView key : setting::NUMBERS) {
    RestartWith(ToCodePage(key) + "=-7\n");
    EXPECT_EQ(GetIntSetting(key), -7);
    RestartWith(ToCodePage(key) + "= +0012 \n");
    EXPECT_EQ(GetIntSetting(key), 12);
    for (const std::string text : {"five", "5min", "1 2", "0x10", "4.5", "-", "12;"}) {
      CAppSettings settings;
      WriteHostFile(RegistryPath(),
                    "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings]\n" + ToCodePage(key) + "=" + text);
      CString problem;
      EXPECT_FALSE(settings.Load(&problem));
      const std::string reason = key == setting::NET_TCP_PORT
                                     ? "which is not a whole number from 0 to 65535"
                                     : "which is not a whole number";
      EXPECT_EQ(ToCodePage(problem), ToCodePage(key) + " is \"" + text + "\", " + reason);
    }
  }
}

TEST_F(AppSettingsTest, ClearSecretsAreReadAndProtectedAtTheNextSave) {
  RestartWith("SSLPassPhrase=open sesame\nSysConsolePass=let me in\n");
  EXPECT_EQ(GetPassPhrase(), u"open sesame");

  ASSERT_TRUE(SaveSettings());
  EXPECT_THAT(ReadHostFile(RegistryPath()), Not(HasSubstr("open sesame")));
  EXPECT_THAT(ReadHostFile(RegistryPath()), Not(HasSubstr("let me in")));

  ASSERT_TRUE(SaveSettings());
  Restart();
  EXPECT_EQ(GetPassPhrase(), u"open sesame");
  EXPECT_TRUE(MatchesStoredPassword(GetStringSetting(setting::SYS_CONSOLE_PASS), u"let me in"));
}

TEST_F(AppSettingsTest, APassPhraseOutlivesTheLossOfItsKey) {
  ASSERT_TRUE(SetPassPhrase(u"open sesame"));
  const std::string key = ReadHostFile(SecretKeyFile());
  WriteHostFile(SecretKeyFile(), "damaged");

  EXPECT_EQ(GetPassPhrase(), std::nullopt);
  EXPECT_FALSE(SetPassPhrase(u"another"));
  ASSERT_TRUE(SaveSettings());

  WriteHostFile(SecretKeyFile(), key);
  Restart();
  EXPECT_EQ(GetPassPhrase(), u"open sesame");
}

}  // namespace
}  // namespace harbix::test
