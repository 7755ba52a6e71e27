/*
 * Exercises the page that holds the certificate, its key and the pass phrase, together with the
 * two-step wizard that creates them. Tests begin either with stored file names and a phrase or
 * with nothing, and run the wizard by handing its steps to the click on "create". What the wizard
 * made is read back from the files after a restart; a wizard that was given up must leave the
 * page's fields alone. Some tests remove or damage the file with the secret key, on which reading
 * and protecting the phrase depend.
 */
#include "app/certificates/cert_reading.h"
#include "app/certificates/pem_files.h"
#include "tests/app/pages/sheet_fixture.h"
#include "tests/app/pages/wizard_steps.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

class SecurityPageTest : public SheetFixture {
 protected:
  // OK on this page brings up a message about restarting, which has to be answered before the
  // sheet can close. The signature is that of a step, so the function can be handed to OpenPage as
  // it stands.
  static void Confirm(QWidget& sheet) { Click(sheet, "ok", {AnswerMessage(RESTART_MESSAGE)}); }

  // Stores only the names; no certificate or key is written. TLS is switched on as well, since the
  // button that starts the wizard is grey without it. ASSERT_TRUE requires a function that returns
  // void.
  static void StoreCertificate() {
    SetBoolSetting(setting::SSL_STATE, true);
    SetStringSetting(setting::SSL_CERT_FILE, u"\\a.crt");
    SetStringSetting(setting::SSL_KEY_FILE, u"\\a.key");
    ASSERT_TRUE(SetPassPhrase(u"open sesame"));
  }

  /// Runs the wizard, which is to leave the page's fields as they were.
  void AbandonWizard(const ModalSteps& steps) {
    StoreCertificate();
    OpenPage("Security", [&](QWidget& sheet) {
      Click(sheet, "create", steps);
      EXPECT_EQ(TextOf(sheet, "certificate_file"), "\\a.crt");
      EXPECT_EQ(TextOf(sheet, "pass_phrase"), "open sesame");
    });
    // Callers that get as far as entering a good name use "new", so this is where a certificate
    // left behind would be.
    EXPECT_FALSE(exists(DevicePath("Program Files/Tarvel FTP/new.crt")));
  }
};

// Reset clears the file names and the phrase but leaves TLS switched on. It takes effect only with
// OK, like any other change.
TEST_F(SecurityPageTest, ResetEmptiesTheFieldsButCancelDoesNot) {
  StoreCertificate();
  const CPropertySet before = GetSettingsStore();
  OpenPage("Security", [](QWidget& sheet) { Click(sheet, "cancel"); });
  EXPECT_TRUE(GetSettingsStore().Equals(before));

  OpenPage("Security", [](QWidget& sheet) {
    Click(sheet, "reset");
    Confirm(sheet);
  });
  EXPECT_EQ(Saved(setting::SSL_STATE), "true");
  EXPECT_EQ(Saved(setting::SSL_CERT_FILE), "");
  EXPECT_EQ(Saved(setting::SSL_KEY_FILE), "");
  EXPECT_EQ(Saved(setting::SSL_PASS_PHRASE), "");
}

// Without the key file the stored phrase can no longer be read, so the page has nothing to show
// for it. OK must then keep the protected text as it is, and not save an empty phrase over it. A
// phrase typed later has to be readable again, although the old key is gone.
TEST_F(SecurityPageTest, AnUnreadablePassPhraseStaysUntilAnotherIsEntered) {
  StoreCertificate();
  const CString stored = GetStringSetting(setting::SSL_PASS_PHRASE);
  std::filesystem::remove(SecretKeyFile());

  OpenPage("Security", Confirm);
  EXPECT_EQ(Saved(setting::SSL_PASS_PHRASE), ToCodePage(stored));

  OpenPage("Security", [](QWidget& sheet) {
    Type(sheet, "pass_phrase", "another");
    Confirm(sheet);
  });
  EXPECT_EQ(GetPassPhrase(), u"another");
}

TEST_F(SecurityPageTest, APassPhraseThatCannotBeProtectedIsNotSaved) {
  // Here the key file exists but cannot be used, unlike in the test above, where it is missing.
  // The save must fail as a whole: TLS was switched on in the same sheet and may not be saved
  // without its phrase.
  WriteHostFile(SecretKeyFile(), "damaged");
  EXPECT_FALSE(OpenPage("Security", [](QWidget& sheet) {
    Click(sheet, "enable_tls");
    Type(sheet, "pass_phrase", "open sesame");
    Click(sheet, "ok", {AnswerMessage("Failed to save settings!")});
  }));
  EXPECT_FALSE(GetBoolSetting(setting::SSL_STATE));
  EXPECT_EQ(Saved(setting::SSL_PASS_PHRASE), "");
}

TEST_F(SecurityPageTest, TheWizardMakesWhatWasEntered) {
  // With the clock stopped, the end of the validity can be compared exactly, not just within a
  // margin.
  constexpr CTime NOW(1'700'000'000);
  os::FreezeClock(NOW);
  const ModalStep step1 = [](QWidget& step) {
    EXPECT_EQ(TextOf(step, "validity"), "365");
    // The letter is dropped from the number, leaving 30, which is where the 30 days checked at the
    // end come from.
    Type(step, "validity", "3x0");
    PassStep1("new", "open sesame")(step);
  };
  const ModalStep step2 = [](QWidget& step) {
    EXPECT_FALSE(IsEnabled(step, "ok"));
    Type(step, "organization", "Org");
    Type(step, "organizational_unit", "Unit");
    Type(step, "email_address", "me@example.org");
    Type(step, "locality", "Town");
    PassStep2(step);
  };
  OpenPage("Security", [&](QWidget& sheet) {
    EXPECT_FALSE(IsEnabled(sheet, "create"));
    Click(sheet, "enable_tls");
    Click(sheet, "create", {step1, step2});
    Confirm(sheet);
  });

  // From here on everything is read anew, so the names, the phrase and the files must all have
  // been stored. Loading the key with the phrase shows that the wizard protected it with the same
  // one that it put on the page.
  Restart();
  EXPECT_EQ(Saved(setting::SSL_CERT_FILE), R"(\Program Files\Tarvel FTP\new.crt)");
  EXPECT_EQ(Saved(setting::SSL_KEY_FILE), R"(\Program Files\Tarvel FTP\new.key)");
  EXPECT_EQ(GetPassPhrase(), u"open sesame");
  EXPECT_TRUE(LoadPrivateKey(GetStringSetting(setting::SSL_KEY_FILE), u"open sesame"));
  const CertificatePtr certificate = ReadCertificate(GetStringSetting(setting::SSL_CERT_FILE));
  EXPECT_EQ(ParseNotAfter(certificate.get()), NOW + std::chrono::days(30));
  EXPECT_EQ(GetSubjectFields(certificate.get()), (CertSubject{.common_name = "localhost",
                                                              .locality = "Town",
                                                              .state_or_province = "Zürich",
                                                              .country = "CH",
                                                              .email_address = "me@example.org",
                                                              .organization = "Org",
                                                              .organizational_unit = "Unit"}));
}

// Spoils one field at a time and puts "1" back after each, so that a grey OK can only be due to
// the text just typed. In "a\\prn" it is the last part that is refused, being a reserved device
// name.
TEST_F(SecurityPageTest, Step1NeedsANameAPhraseAndAValidity) {
  AbandonWizard({[](QWidget& step) {
    const std::pair<const char*, const char*> bad_texts[] = {
        {"name", ""}, {"name", "a*"}, {"name", "a\\prn"}, {"pass_phrase", ""}, {"validity", "0"}};
    for (const char* field : {"name", "pass_phrase"}) Type(step, field, "1");
    for (const auto& [field, text] : bad_texts) {
      Type(step, field, text);
      EXPECT_FALSE(IsEnabled(step, "ok")) << field << ": " << text;
      Type(step, field, "1");
      EXPECT_TRUE(IsEnabled(step, "ok"));
    }
    // Unlike "0", these leave OK enabled and are refused only when it is clicked. 4294967296 is
    // 2^32, which cut to 32 bits would be 0. The focus must return to the field at fault.
    for (const char* text : {"", "4294967296"}) {
      Type(step, "validity", text);
      Click(step, "ok", {AnswerMessage("Please enter a positive integer.")});
      EXPECT_EQ(GetFocus(step), "validity");
    }
    Click(step, "cancel");
  }});
}

TEST_F(SecurityPageTest, ABadFieldOfStep2HoldsTheFocusButNotAgainstCancel) {
  const ModalStep step2 = [](QWidget& step) {
    Type(step, "organizational_unit", "a:b");
    PressKey(step, Qt::Key_Tab,
             {AnswerMessage("Organization unit is invalid. This field has a maximum length of 64 "
                            "characters. It cannot contain only spaces and periods, or any of the "
                            R"(following characters: /\[];:|=,+*?<>{})")});
    EXPECT_EQ(GetFocus(step), "organizational_unit");
    // An optional field may be empty, so once this one is cleared the focus can move on without a
    // message.
    Type(step, "organizational_unit", "");

    TypeRequiredSubject(step);
    Type(step, "country", "USA");
    const ModalStep complaint =
        AnswerMessage("Country code is invalid. This field has a maximum length of 2 characters.");
    // Return and a click on OK are two ways to the same check, and each must complain once about
    // the three letters.
    PressKey(step, Qt::Key_Return, {complaint});
    Click(step, "ok", {complaint});
    EXPECT_EQ(GetFocus(step), "country");

    // No answer to a message is supplied here: Cancel has to close the dialog although the field
    // with the focus is still bad.
    Click(step, "cancel");
    EXPECT_FALSE(step.isVisible());
  };
  AbandonWizard({PassStep1("new", "phrase"), step2});
}

// A backslash is allowed in the name, so step 1 accepts it. The failure comes only when the files
// are to be written into a folder that does not exist, and the last step answers the message about
// it.
TEST_F(SecurityPageTest, AFailedCreationIsReported) {
  AbandonWizard({PassStep1("missing\\new", "phrase"), PassStep2,
                 AnswerMessage("Failed to create certificate.")});
}

}  // namespace
}  // namespace harbix::test
