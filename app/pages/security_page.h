#pragma once

#include <memory>

#include "app/pages/settings_page.h"

namespace Ui {
class SecurityPage;
}

namespace harbix {

/// TLS: the switch, the certificate, the key and its pass phrase, and the way into the wizard that
/// makes a new pair. The program reads them when it starts.
class CSecurityPg : public CSettingsPage {
 public:
  CSecurityPg();
  ~CSecurityPg() override;

 private:
  void OnInitDialog() override;
  bool OnApply() override;
  bool Save() override;
  void ExchangeSettings(Exchange direction);

  /// Empties the three fields. This is also what the "Reset" button does.
  void OnReset() override;
  void OnSslState();
  void OnCreateCertificate();

  void EnableTlsControls();
  void ShowCertificate(CStringView certificate_file, CStringView key_file, CStringView pass_phrase);
  void SetKeepPassPhrase(bool keep);

  std::unique_ptr<Ui::SecurityPage> form_;

  /// Nobody has replaced the stored phrase, which stays as it is stored. The field may be empty
  /// because the phrase cannot be read; it may become readable again when the home's key is
  /// restored, so the empty field must not overwrite it.
  bool keep_pass_phrase_ = false;
};

}  // namespace harbix
