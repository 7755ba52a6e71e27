/*
 * Drives the page that edits a list of address rules and the accept-or-deny policy, and checks
 * what is left in the settings afterwards. A test stores rules, or a count without its rules, then
 * opens the sheet with a callback that clicks and types. Dialogs are handled by steps handed to
 * the click that opens them. Saved rows are read by restarting and opening the page again, so they
 * show what was stored and not what the first sheet still held.
 */
#include <gmock/gmock.h>

#include "app/rules/rule_store.h"
#include "tests/app/pages/sheet_fixture.h"

namespace harbix::test {
namespace {

using testing::ElementsAre;

class IpAccessPageTest : public SheetFixture {
 protected:
  // The texts are captured by copy because the step runs later, once the dialog is open. Return
  // stands for OK, so the dialog closes only if both texts are acceptable.
  static ModalStep EnterRule(const std::string& address, const std::string& mask) {
    return [=](QWidget& dialog) {
      Type(dialog, "address", address);
      Type(dialog, "mask", mask);
      PressKey(dialog, Qt::Key_Return);
    };
  }

  std::vector<std::string> GetSavedRows() {
    Restart();
    std::vector<std::string> rows;
    OpenPage("IP Access", [&](QWidget& sheet) { rows = GetRows(sheet, "rule_list"); });
    return rows;
  }
};

TEST_F(IpAccessPageTest, ChangesCountOnlyAfterOk) {
  ASSERT_TRUE(SaveIpRules({{u"1.1.1.1", u"255.0.0.0"}, {u"2.2.2.2", u"255.0.0.0"}}));
  const auto edit_then = [this](const char* button) {
    OpenPage("IP Access", [&](QWidget& sheet) {
      // In the second run this also shows that Cancel dropped the change to deny.
      EXPECT_TRUE(IsChecked(sheet, "accept"));
      Click(sheet, "deny");
      Click(sheet, "add_rule", {EnterRule("10.0.0.0", "255.255.0.0")});
      SelectRow(sheet, "rule_list", 0);
      Click(sheet, "delete_rule");
      Click(sheet, "delete_rule");  // Nothing is selected now.
      Click(sheet, button);
    });
  };

  edit_then("cancel");
  EXPECT_THAT(GetSavedRows(), ElementsAre("1.1.1.1/255.0.0.0", "2.2.2.2/255.0.0.0"));
  edit_then("ok");
  EXPECT_THAT(GetSavedRows(), ElementsAre("2.2.2.2/255.0.0.0", "10.0.0.0/255.255.0.0"));
  EXPECT_EQ(Saved(setting::NET_POLICY), "false");
}

TEST_F(IpAccessPageTest, AddingARuleRewritesTheOthersWhole) {
  const CString described =
      u"127.0.0.2 (the printer in the hall, which nobody may reach from here)";
  ASSERT_TRUE(SaveIpRules({{described, u"255.255.255.255"}}));
  OpenPage("IP Access", [](QWidget& sheet) {
    Click(sheet, "add_rule", {EnterRule("10.0.0.0", "255.0.0.0")});
    Click(sheet, "ok");
  });
  EXPECT_THAT(GetSavedRows(),
              ElementsAre(ToCodePage(described) + "/255.255.255.255", "10.0.0.0/255.0.0.0"));
}

// The address "1..2.3" counts as good enough, as three dots with an empty part pass. The masks
// fail for being empty, having three or five parts, or holding a letter.
TEST_F(IpAccessPageTest, OkNeedsTwoTextsThatLookLikeAddresses) {
  const ModalStep try_texts = [](QWidget& dialog) {
    Type(dialog, "address", "1..2.3");
    for (const char* mask : {"", "1.2.3", "1.2.3.4.5", "1.2.3.x"}) {
      Type(dialog, "mask", mask);
      EXPECT_FALSE(IsEnabled(dialog, "ok")) << mask;
    }
    Type(dialog, "mask", "255.0.0.0");
    EXPECT_TRUE(IsEnabled(dialog, "ok"));
    Type(dialog, "address", "host");
    // Return must not get round the grey OK button: the dialog stays open until Escape, which adds
    // nothing.
    PressKey(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    PressKey(dialog, Qt::Key_Escape);
  };
  OpenPage("IP Access", [&](QWidget& sheet) {
    Click(sheet, "add_rule", {try_texts});
    EXPECT_THAT(GetRows(sheet, "rule_list"), ElementsAre());
  });
}

TEST_F(IpAccessPageTest, TakesNoMoreThan128Rules) {
  // One below the limit, so the first rule added is the 128th, and the next click meets the
  // message in place of the dialog.
  ASSERT_TRUE(SaveIpRules(std::vector(127, RuleText{u"1.1.1.1", u"255.0.0.0"})));
  OpenPage("IP Access", [](QWidget& sheet) {
    Click(sheet, "add_rule", {EnterRule("10.0.0.0", "255.0.0.0")});
    Click(sheet, "add_rule", {AnswerMessage("You have reached the maximum number of rules.")});
    EXPECT_EQ(GetRows(sheet, "rule_list").size(), 128);
  });
}

TEST_F(IpAccessPageTest, AMissingRuleIsNeverSavedAsOneThatAdmitsEverybody) {
  ASSERT_TRUE(SaveIpRules({}));
  SetIntSetting(setting::NET_RULE_COUNT, 1);
  OpenPage("IP Access", [](QWidget& sheet) {
    EXPECT_THAT(GetRows(sheet, "rule_list"), ElementsAre("0.0.0.0/0.0.0.0"));
    Click(sheet, "deny");
    Click(sheet, "ok");
  });
  EXPECT_THAT(GetSavedRows(), ElementsAre("0.0.0.0/255.255.255.255"));

  // Nor once the rule that stood in for it under the other policy has been applied.
  ASSERT_TRUE(SaveIpRules({}));
  SetIntSetting(setting::NET_RULE_COUNT, 1);
  SetBoolSetting(setting::NET_POLICY, true);
  OpenPage("IP Access", [](QWidget& sheet) {
    // Applying first writes the shown rule under accept; the switch to deny then happens in the
    // same sheet.
    Click(sheet, "add_rule", {EnterRule("10.0.0.0", "255.0.0.0")});
    Click(sheet, "apply");
    Click(sheet, "deny");
    Click(sheet, "ok");
  });
  EXPECT_THAT(GetSavedRows(), ElementsAre("0.0.0.0/255.255.255.255", "10.0.0.0/255.0.0.0"));
}

}  // namespace
}  // namespace harbix::test
