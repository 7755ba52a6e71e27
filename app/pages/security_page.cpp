/*
 * Shows the TLS switch, two file paths and a pass phrase, and runs the two dialogs that make a new
 * certificate. The switch and the paths go through ExchangeSettings; the phrase has its own calls,
 * and keep_pass_phrase_ decides whether Save writes it. Reset and a successful creation both end
 * in ShowCertificate, which changes only the fields: the settings wait for Save.
 */
#include "app/pages/security_page.h"

#include "app/pages/cert_step1_dialog.h"
#include "app/pages/cert_step2_dialog.h"
#include "app/settings/app_settings.h"
#include "foundation/util/path.h"
#include "platform/core/home.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "ui_security_page.h"

namespace harbix {

CSecurityPg::CSecurityPg() : form_(std::make_unique<Ui::SecurityPage>()) {
  form_->setupUi(this);
  connect(form_->enable_tls, &QCheckBox::clicked, this, &CSecurityPg::OnSslState);
  for (QLineEdit* edit : {form_->certificate_file, form_->key_file, form_->pass_phrase}) {
    connect(edit, &QLineEdit::textChanged, this, &CSecurityPg::MarkModified);
  }
  connect(form_->pass_phrase, &QLineEdit::textChanged, this, [this] { SetKeepPassPhrase(false); });
  connect(form_->reset, &QPushButton::clicked, this, &CSecurityPg::OnReset);
  connect(form_->create, &QPushButton::clicked, this, &CSecurityPg::OnCreateCertificate);
}

CSecurityPg::~CSecurityPg() = default;

void CSecurityPg::OnInitDialog() {
  ExchangeSettings(Exchange::ToControls);
  const std::optional<CString> pass_phrase = GetPassPhrase();
  if (pass_phrase) form_->pass_phrase->setText(ToQString(*pass_phrase));
  // Must follow setText, whose textChanged sets the flag to false. Otherwise Save would write the
  // phrase anew though nobody had touched it.
  SetKeepPassPhrase(true);
  if (!pass_phrase) {
    form_->pass_phrase->setPlaceholderText("cannot be read; please enter it again");
  }
  EnableTlsControls();
  SetModified(false);
}

bool CSecurityPg::OnApply() {
  // On failure the base class has already told the user, so the restart notice follows success
  // only.
  if (!CSettingsPage::OnApply()) return false;
  ShowMessage(u"You must restart Tarvel FTP for these changes to take effect.",
              MessageIcon::Information);
  return true;
}

bool CSecurityPg::Save() {
  ExchangeSettings(Exchange::FromControls);
  // If this or SaveSettings fails, the false result makes CSettingsPage::OnApply put the old
  // settings back.
  if (!keep_pass_phrase_ && !SetPassPhrase(ToCString(form_->pass_phrase->text()))) return false;
  return SaveSettings();
}

void CSecurityPg::ExchangeSettings(Exchange direction) {
  ExchangeSetting(direction, form_->enable_tls, setting::SSL_STATE);
  ExchangeSetting(direction, form_->certificate_file, setting::SSL_CERT_FILE);
  ExchangeSetting(direction, form_->key_file, setting::SSL_KEY_FILE);
}

void CSecurityPg::OnReset() {
  ShowCertificate({}, {}, {});
}

void CSecurityPg::OnSslState() {
  EnableTlsControls();
  SetModified();
}

void CSecurityPg::OnCreateCertificate() {
  CCertStep1Dlg step1(this);
  if (!step1.DoModal()) return;

  const CString base_path = os::GetProgramFolder() + step1.GetName();
  // Both files share the entered name: "server" gives server.crt and server.key in the program
  // folder.
  const CertificateOrder order{.certificate_path = base_path + u".crt",
                               .key_path = base_path + u".key",
                               .pass_phrase = step1.GetPassPhrase(),
                               .days = step1.GetDays()};
  CCertStep2Dlg step2(order, this);
  if (!step2.DoModal()) return;

  if (step2.HasCreated()) {
    ShowCertificate(order.certificate_path, order.key_path, order.pass_phrase);
  } else {
    ShowMessage(u"Failed to create certificate.", MessageIcon::Stop);
  }
}

void CSecurityPg::EnableTlsControls() {
  form_->certificate_frame->setEnabled(form_->enable_tls->isChecked());
}

void CSecurityPg::ShowCertificate(CStringView certificate_file, CStringView key_file,
                                  CStringView pass_phrase) {
  form_->certificate_file->setText(ToQString(certificate_file));
  form_->key_file->setText(ToQString(key_file));
  form_->pass_phrase->setText(ToQString(pass_phrase));
  // Needed besides the textChanged handler, because setText with an unchanged text emits nothing.
  // When an unreadable phrase has left the field empty, Reset changes no text there, and only this
  // line makes Save store the empty phrase.
  SetKeepPassPhrase(false);
  SetModified();
}

void CSecurityPg::SetKeepPassPhrase(bool keep) {
  keep_pass_phrase_ = keep;
  if (!keep) form_->pass_phrase->setPlaceholderText("");
}

}  // namespace harbix
