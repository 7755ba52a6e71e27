#include <gtest/gtest.h>

#include "engine/settings/default_settings.h"
#include "engine/settings/setting_keys.h"
#include "engine/settings/setting_readers.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

TEST(DefaultSettingsTest, ReplaceTheEnginesKeysOnly) {
  CPropertySet settings;
  settings.SetString(setting::SYS_ANON_STATE, u"true");
  settings.SetString(setting::ANON_WRITE, u"true");
  WriteDefaultSettings(settings);

  EXPECT_FALSE(IsSettingTrue(settings, setting::SYS_ANON_STATE));
  EXPECT_TRUE(IsSettingTrue(settings, setting::ANON_WRITE));
  EXPECT_EQ(GetIdleTimeout(settings), 300s);
  EXPECT_EQ(GetCommandTimeout(settings), 5s);
  const auto [level, memory_level, window_bits] = GetDeflateSettings(settings);
  EXPECT_EQ(std::tuple(level, memory_level, window_bits), std::tuple(7, 8, 15));
}

TEST(SettingReadersTest, OnlyTheWordTrueIsTrue) {
  CPropertySet settings;
  EXPECT_FALSE(IsSettingTrue(settings, u"key"));
  for (const auto& [text, expected] :
       {std::pair(u"TRUE", true), {u"true ", false}, {u"1", false}, {u"", false}}) {
    settings.SetString(u"key", text);
    EXPECT_EQ(IsSettingTrue(settings, u"key"), expected) << ToCodePage(text);
  }
}

TEST(SettingReadersTest, NonsenseGivesTheSmallestValue) {
  for (const CStringView text : {u"", u"0", u"-7", u"many"}) {
    CPropertySet settings;
    for (const CStringView key :
         {setting::SYS_IDLE_TIMEOUT, setting::SYS_CMD_TIMEOUT, setting::SYS_LOGIN_ATTEMPTS}) {
      settings.SetString(key, text);
    }
    EXPECT_EQ(GetIdleTimeout(settings), 1s);
    EXPECT_EQ(GetCommandTimeout(settings), 0s);
    EXPECT_EQ(GetLoginAttempts(settings), 1);
  }
}

TEST(SettingReadersTest, TheWelcomeFileNeedsItsSwitchAndAPath) {
  CPropertySet settings;
  settings.SetString(setting::SYS_WELCOME_MSG, u"\\hello.txt");
  EXPECT_EQ(GetWelcomeFile(settings), std::nullopt);
  settings.SetString(setting::SYS_WELCOME_MSG_STATE, u"true");
  EXPECT_EQ(GetWelcomeFile(settings), u"\\hello.txt");
  settings.SetString(setting::SYS_WELCOME_MSG, u"");
  EXPECT_EQ(GetWelcomeFile(settings), std::nullopt);
}

}  // namespace
}  // namespace harbix::test
