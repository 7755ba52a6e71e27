#include "app/rules/rule_store.h"

#include "app/rules/copy_rules.h"
#include "engine/access/address_filter.h"
#include "platform/core/registry.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

constexpr CStringView RULES_KEY = u"SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules";

class RuleStoreTest : public SettingsFixture {
 protected:
  void TearDown() override {
    ClearIpRules();
    SetIpPolicy(true);
  }

  static void Reload(bool accept, int32_t count) {
    SetBoolSetting(setting::NET_POLICY, accept);
    SetIntSetting(setting::NET_RULE_COUNT, count);
    ReloadIpRules();
  }

  const RegistryValues ten_net = {{u"Ip0000", u"10.0.0.0"}, {u"Mask0000", u"255.0.0.0"}};
};

TEST_F(RuleStoreTest, SavedRulesGovernTheFilterAfterARestart) {
  SetBoolSetting(setting::NET_POLICY, false);
  ASSERT_TRUE(SaveIpRules({{u"1..2.3", u"0.0.0.0"}, {u"10.0.0.0", u"255.0.0.0"}}));
  Restart();
  ReloadIpRules();
  EXPECT_TRUE(IsAddressAllowed(u"10.1.2.3"));
  EXPECT_FALSE(IsAddressAllowed(u"11.1.2.3"));

  ASSERT_TRUE(SaveIpRules({}));
  ReloadIpRules();
  EXPECT_FALSE(IsAddressAllowed(u"10.1.2.3"));
  EXPECT_EQ(os::ReadRegistryKey(RULES_KEY), RegistryValues());
  EXPECT_EQ(Saved(setting::NET_RULE_COUNT), "0");
}

TEST_F(RuleStoreTest, RulesBeyondTheCountAreIgnored) {
  ASSERT_TRUE(os::WriteRegistryKey(RULES_KEY, ten_net));
  for (const int32_t count : {0, -1}) {
    Reload(true, count);
    EXPECT_TRUE(IsAddressAllowed(u"10.1.2.3")) << count;
  }
}

TEST_F(RuleStoreTest, AMissingRuleLetsNobodyIn) {
  Reload(false, 1);
  EXPECT_FALSE(IsAddressAllowed(u"11.1.2.3")) << "no key";

  ASSERT_TRUE(os::WriteRegistryKey(RULES_KEY, ten_net));
  ASSERT_TRUE(
      os::WriteRegistryKey(RULES_KEY, {{u"Ip0001", u"11.1.2.3"}, {u"Mask0002", u"0.0.0.0"}}));
  Reload(false, INT32_MAX);
  EXPECT_TRUE(IsAddressAllowed(u"10.1.2.3"));
  EXPECT_FALSE(IsAddressAllowed(u"11.1.2.3"));

  Reload(true, 2);
  EXPECT_FALSE(IsAddressAllowed(u"12.1.2.3"));
}

TEST_F(RuleStoreTest, RulesThatCannotBeReadLetNobodyIn) {
  ASSERT_TRUE(os::WriteRegistryKey(RULES_KEY, ten_net));
  const std::string whole = ReadHostFile(RegistryPath());
  for (const bool accept : {true, false}) {
    WriteHostFile(RegistryPath(), whole + "damaged\n");
    Reload(accept, 1);
    EXPECT_FALSE(IsAddressAllowed(u"10.1.2.3")) << accept;
    EXPECT_FALSE(IsAddressAllowed(u"11.1.2.3")) << accept;
    EXPECT_FALSE(SaveIpRules({}));

    BreakRegistry();
    Reload(accept, 1);
    EXPECT_FALSE(IsAddressAllowed(u"10.1.2.3")) << accept;
    EXPECT_FALSE(IsAddressAllowed(u"11.1.2.3")) << accept;
    std::filesystem::remove(RegistryPath());
  }
}

TEST_F(RuleStoreTest, TheOldRulesStayWhenTheCountCannotBeSaved) {
  ASSERT_TRUE(SaveIpRules({{u"10.0.0.0", u"255.0.0.0"}}));

  // The settings are not saved while they hold a pass phrase that cannot be protected.
  SetStringSetting(setting::SSL_PASS_PHRASE, u"clear");
  WriteHostFile(SecretKeyFile(), "damaged");
  EXPECT_FALSE(SaveIpRules({}));

  EXPECT_EQ(os::ReadRegistryKey(RULES_KEY), ten_net);
  EXPECT_EQ(GetIntSetting(setting::NET_RULE_COUNT), 1);
  EXPECT_EQ(Saved(setting::NET_RULE_COUNT), "1");
}

TEST(CopyRulesTest, StopsAtTheFirstIncompleteRule) {
  CPropertySet expected;
  expected.SetString(u"Ip0000", u"10.0.0.0");
  expected.SetString(u"Mask0000", u"255.0.0.0");
  CPropertySet source = expected;
  for (const CStringView name : {u"Ip0001", u"Ip0002", u"Mask0002"}) source.SetString(name, u"x");

  CPropertySet destination;
  EXPECT_EQ(CopyRules(destination, source), 1);
  EXPECT_TRUE(destination.Equals(expected));
}

}  // namespace
}  // namespace harbix::test
