/*
 * Sets up rules and a policy and asks which addresses are let in. The policy answers for addresses
 * that match no rule, and a match turns that answer round.
 */
#include "engine/access/address_filter.h"

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

class AddressFilterTest : public testing::Test {
 protected:
  // Rules and policy belong to the whole process, so they are put back for the tests that follow.
  ~AddressFilterTest() override {
    ClearIpRules();
    SetIpPolicy(true);
  }
};

TEST_F(AddressFilterTest, AMatchingRuleReversesThePolicy) {
  AddIpRule(u"10.9.9.9", u"255.0.0.0");
  AddIpRule(u"10.1.2.3", u"255.255.255.255");
  AddIpRule(u"192.168.0.7", u"255.255.255.255");
  for (const bool policy : {true, false}) {
    SetIpPolicy(policy);
    EXPECT_EQ(IsAddressAllowed(u"10.1.2.3"), !policy);
    EXPECT_EQ(IsAddressAllowed(u"192.168.0.7"), !policy);
    EXPECT_EQ(IsAddressAllowed(u"192.168.0.6"), policy);
    EXPECT_EQ(IsAddressAllowed(u"11.1.2.3"), policy);
  }

  // A mask of zeros matches every address. The loop left the policy at false, so now everything is
  // let in.
  AddIpRule(u"1.1.1.1", u"0.0.0.0");
  EXPECT_TRUE(IsAddressAllowed(u"11.1.2.3"));
  ClearIpRules();
  EXPECT_FALSE(IsAddressAllowed(u"10.1.2.3"));
}

TEST_F(AddressFilterTest, MalformedAddressesAreRefusedAndMalformedRulesDropped) {
  for (const CStringView text : {u"", u"1.2.3", u"1..2.3", u"abc"}) {
    EXPECT_FALSE(IsAddressAllowed(text));
    // If a malformed address were kept as a rule, its mask of zeros would match everything and
    // turn the check at the end to refusal.
    AddIpRule(text, u"0.0.0.0");
    AddIpRule(u"10.1.2.3", text);
  }
  EXPECT_TRUE(IsAddressAllowed(u"10.1.2.3"));
}

}  // namespace
}  // namespace harbix::test
