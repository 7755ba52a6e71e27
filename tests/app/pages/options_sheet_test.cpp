// The sheet as a whole, and the three pages that only hold plain settings.

#include <QComboBox>

#include "tests/app/pages/sheet_fixture.h"
#include "tests/app/pages/wizard_steps.h"

namespace harbix::test {
namespace {

using OptionsSheetTest = SheetFixture;
using SystemPageTest = SheetFixture;
using NetworkPageTest = SheetFixture;
using MiscPageTest = SheetFixture;

// The stored values are ones that pages other than System would show, some of them out of range or
// oddly spelled. The store is copied after they are set and compared whole, so a page that wrote
// its defaults on OK without having been opened would be noticed.
TEST_F(OptionsSheetTest, APageThatWasNeverShownWritesNothing) {
  SetIntSetting(setting::SYS_DEFL_WINDOW_SIZE, 20);
  SetIntSetting(setting::POWER_SAVE_OPT, 5);
  SetStringSetting(setting::ANON_WRITE, u"TRUE");
  SetIntSetting(setting::NET_RULE_COUNT, 3);
  const CPropertySet before = GetSettingsStore();

  EXPECT_TRUE(OpenPage("System", [](QWidget& sheet) { Click(sheet, "ok"); }));
  EXPECT_TRUE(GetSettingsStore().Equals(before));
}

// Apply saves 2121 and turns grey again; the 99 typed later is dropped with the sheet. OpenPage
// returns false, since closing with Escape is not an OK even when something was applied before.
TEST_F(OptionsSheetTest, EscapeDropsWhatWasNotApplied) {
  EXPECT_FALSE(OpenPage("System", [](QWidget& sheet) {
    EXPECT_FALSE(IsEnabled(sheet, "apply"));
    Type(sheet, "port", "2121");
    Click(sheet, "apply");
    EXPECT_FALSE(IsEnabled(sheet, "apply"));
    Type(sheet, "port", "99");
    PressKey(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
  }));
  EXPECT_EQ(GetIntSetting(setting::NET_TCP_PORT), 2121);
  EXPECT_EQ(Saved(setting::NET_TCP_PORT), "2121");
}

// The focus starts on the tabs themselves, so the first Tab must enter the page. Apply is not
// among the stops because it is grey while nothing has changed.
TEST_F(OptionsSheetTest, TabGoesThroughThePageBeforeTheButtons) {
  OpenPage("Misc.", [](QWidget& sheet) {
    Find(sheet, "tabs").setFocus();
    for (const char* control : {"admin_email", "welcome_file", "power_scheme", "ok", "cancel"}) {
      PressKey(sheet, Qt::Key_Tab);
      EXPECT_EQ(GetFocus(sheet), control);
    }
  });
}

/// Starts in the first control and expects Tab to visit the others in their order.
void ExpectTabOrder(QWidget& window, const std::vector<const char*>& controls) {
  // The first control is given the focus directly, so only the steps after it are tested and the
  // list must not be empty. The window title in the message tells which form failed.
  Find(window, controls.front()).setFocus(Qt::MouseFocusReason);
  for (size_t i = 1; i < controls.size(); ++i) {
    PressKey(window, Qt::Key_Tab);
    EXPECT_EQ(GetFocus(window), controls[i]) << window.windowTitle().toStdString();
  }
}

// Tab skips disabled controls, so each list depends on the state of the form at that moment. Boxes
// that enable others are therefore clicked before the walk, and a grey button is missing from its
// list.
TEST_F(OptionsSheetTest, TabWalksEveryFormInReadingOrder) {
  const ModalStep profile = [](QWidget& dialog) {
    ExpectTabOrder(dialog, {"user_name", "password", "right_write", "right_overwrite",
                            "right_delete", "right_rename", "ok", "cancel"});
  };
  const ModalStep network_id = [](QWidget& dialog) {
    ExpectTabOrder(dialog, {"address", "mask", "cancel"});  // OK is grey.
  };
  const ModalStep step1 = [](QWidget& dialog) {
    // OK is still grey here and is left out. Only after the walk are the fields filled in, which
    // brings up the second step.
    ExpectTabOrder(dialog, {"name", "pass_phrase", "validity", "cancel"});
    PassStep1("new", "phrase")(dialog);
  };
  const ModalStep step2 = [](QWidget& dialog) {
    // Filled in before the walk, so that OK is enabled and takes its place between the country and
    // Cancel.
    TypeRequiredSubject(dialog);
    ExpectTabOrder(dialog, {"organization", "organizational_unit", "common_name", "email_address",
                            "state_or_province", "locality", "country", "ok", "cancel"});
  };
  OpenPage("System", [&](QWidget& sheet) {
    ExpectTabOrder(sheet, {"root_folder", "max_connections", "port", "idle_timeout",
                           "login_attempts", "ok", "cancel"});
    SelectTab(sheet, "Users");
    ExpectTabOrder(sheet, {"user_list", "new_user", "edit_user", "delete_user", "allow_anonymous",
                           "anon_write", "anon_overwrite", "anon_delete", "anon_rename", "ok"});
    Click(sheet, "new_user", {profile});
    SelectTab(sheet, "Network");
    Click(sheet, "fix_ip");
    Click(sheet, "deflate");
    ExpectTabOrder(sheet, {"fix_ip", "fixed_address", "deflate", "compression_level",
                           "memory_level", "window_size", "ok"});
    SelectTab(sheet, "IP Access");
    ExpectTabOrder(sheet, {"accept", "rule_list", "add_rule", "delete_rule", "ok"});
    Click(sheet, "add_rule", {network_id});
    SelectTab(sheet, "Security");
    Click(sheet, "enable_tls");
    ExpectTabOrder(sheet, {"enable_tls", "certificate_file", "key_file", "pass_phrase", "reset",
                           "create", "ok"});
    // The steps are used in the order in which the dialogs open.
    Click(sheet, "create", {step1, step2});
    Click(sheet, "cancel");
  });
}

// The registry is broken before the sheet opens, so the save itself fails. The sheet must stay
// open with the typed port still in it, while the setting goes on reading 21.
TEST_F(OptionsSheetTest, AFailedSaveIsReportedAndChangesNothing) {
  BreakRegistry();
  EXPECT_FALSE(OpenPage("System", [](QWidget& sheet) {
    Type(sheet, "port", "2121");
    Click(sheet, "ok", {AnswerMessage("Failed to save settings!")});
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(TextOf(sheet, "port"), "2121");
  }));
  EXPECT_EQ(GetIntSetting(setting::NET_TCP_PORT), 21);
}

TEST_F(SystemPageTest, PutsAFieldRightWhenItIsLeft) {
  // The fields differ in how they treat bad text: "12abc" becomes 12 for the connections but 300
  // for the idle timeout. 4294967317 is 2^32 + 21, so a number cut to 32 bits would turn into the
  // plausible port 21; it has to end at the upper limit, 65534.
  const struct {
    const char* field;
    const char* typed;
    const char* shown;
  } cases[] = {
      {"root_folder", R"(Cards\Music\..)", R"(\Cards\)"},
      {"root_folder", "", "\\"},
      {"root_folder", R"(\a\CON)", R"(\My Documents\)"},
      {"max_connections", "abc", "1"},
      {"max_connections", "12abc", "12"},
      {"max_connections", "100", "64"},
      {"port", "-1", "0"},
      {"port", "65535", "65534"},
      {"port", "4294967317", "65534"},
      {"idle_timeout", "12abc", "300"},
      {"idle_timeout", "", "1"},
      {"login_attempts", "-2", "3"},
      {"login_attempts", "007", "7"},
  };
  OpenPage("System", [&](QWidget& sheet) {
    for (const auto& [field, typed, shown] : cases) {
      Type(sheet, field, typed);
      // Leaving the field is what corrects it, so the text is read only after Tab.
      PressKey(sheet, Qt::Key_Tab);
      EXPECT_EQ(TextOf(sheet, field), shown) << field << ": " << typed;
    }
  });
}

TEST_F(SystemPageTest, EnterSavesEvenTheFieldThatWasNotLeft) {
  EXPECT_TRUE(OpenPage("System", [](QWidget& sheet) {
    Type(sheet, "root_folder", "Cards");
    Type(sheet, "port", "2121");
    Type(sheet, "idle_timeout", "60");
    Type(sheet, "login_attempts", "5");
    // Typed last, so the focus is still here when Return is pressed. The 100 must be saved as 64,
    // just as if the field had been left.
    Type(sheet, "max_connections", "100");
    PressKey(sheet, Qt::Key_Return);
  }));
  EXPECT_EQ(Saved(setting::SYS_ROOT_FOLDER), "\\Cards\\");
  EXPECT_EQ(Saved(setting::NET_TCP_PORT), "2121");
  EXPECT_EQ(Saved(setting::SYS_IDLE_TIMEOUT), "60");
  EXPECT_EQ(Saved(setting::SYS_LOGIN_ATTEMPTS), "5");
  EXPECT_EQ(Saved(setting::NET_MAX_CONNECTION), "64");
}

// The address is typed while its box is ticked and the box is then cleared, which greys the field.
// Both have to be saved: the state as false and the address as typed.
TEST_F(NetworkPageTest, SavesWhatIsGreyAndWhereASliderWasMoved) {
  SetIntSetting(setting::SYS_DEFL_COMPR_LEVEL, 12);

  EXPECT_TRUE(OpenPage("Network", [](QWidget& sheet) {
    EXPECT_FALSE(IsEnabled(sheet, "fixed_address"));
    Click(sheet, "fix_ip");
    Type(sheet, "fixed_address", "203.0.113.7");
    Click(sheet, "fix_ip");

    EXPECT_FALSE(IsEnabled(sheet, "compression_level"));
    Click(sheet, "deflate");
    // Goes from the box to the compression slider, which the click has just enabled. The stored 12
    // shows at the end of the scale, 9, so one step up gives 8.
    PressKey(sheet, Qt::Key_Tab);
    PressKey(sheet, Qt::Key_Up);  // From "Max.", where 12 shows, towards "Min." at the top.
    Click(sheet, "ok");
  }));
  EXPECT_EQ(Saved(setting::NET_FIX_IP_STATE), "false");
  EXPECT_EQ(Saved(setting::NET_FIX_IP_ADDRESS), "203.0.113.7");
  EXPECT_EQ(Saved(setting::SYS_DEFLATE_STATE), "true");
  EXPECT_EQ(Saved(setting::SYS_DEFL_COMPR_LEVEL), "8");
}

// Neither text is checked on this page: the blanks around the address and the asterisk in the file
// name must come back unchanged.
TEST_F(MiscPageTest, SavesItsTextsAsTyped) {
  OpenPage("Misc.", [](QWidget& sheet) {
    Type(sheet, "admin_email", " no address ");
    Type(sheet, "welcome_file", "nowhere*");
    Click(sheet, "ok");
  });
  EXPECT_EQ(Saved(setting::SYS_ADMIN_EMAIL), " no address ");
  EXPECT_EQ(Saved(setting::SYS_WELCOME_MSG), "nowhere*");
}

// Opening the page and pressing OK must write back the stored number even if the list cannot tell
// it exactly. -3 shows as the standard settings and 5 as nothing at all, yet neither may be
// replaced by what is shown.
TEST_F(MiscPageTest, AnUnknownPowerSchemeStaysUntilOneIsChosen) {
  const struct {
    int32_t stored;
    const char* shown;
  } cases[] = {
      {1, "Keep alive for active users"},
      {2, "Device is always on"},
      {-3, "Use standard settings"},
      {5, ""},
  };
  for (const auto& scheme : cases) {
    SetIntSetting(setting::POWER_SAVE_OPT, scheme.stored);
    OpenPage("Misc.", [&](QWidget& sheet) {
      EXPECT_EQ(Find<QComboBox>(sheet, "power_scheme").currentText().toStdString(), scheme.shown);
      Click(sheet, "ok");
    });
    EXPECT_EQ(Saved(setting::POWER_SAVE_OPT), std::to_string(scheme.stored));
  }

  // The loop leaves 5 stored, so this starts with no scheme shown. End picks the last entry, and
  // from then on the choice is what gets saved.
  OpenPage("Misc.", [](QWidget& sheet) {
    Find(sheet, "power_scheme").setFocus(Qt::MouseFocusReason);
    PressKey(sheet, Qt::Key_End);
    Click(sheet, "ok");
  });
  EXPECT_EQ(Saved(setting::POWER_SAVE_OPT), "2");
}

}  // namespace
}  // namespace harbix::test
