#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/text.h"
#include "platform/ui/dialog.h"

namespace Ui {
class CertStep1Dialog;
}

namespace harbix {

/// The certificate wizard's first step: what the files are called, what locks the key, and how
/// long the certificate lasts.
class CCertStep1Dlg : public CDialog {
 public:
  explicit CCertStep1Dlg(QWidget* parent);
  ~CCertStep1Dlg() override;

  /// For both files, without an extension.
  const CString& GetName() const { return name_; }
  const CString& GetPassPhrase() const { return pass_phrase_; }
  uint32_t GetDays() const { return days_; }

 private:
  static constexpr uint32_t DEFAULT_DAYS = 365;

  void OnInitDialog() override;
  void OnOK() override;
  void OnFieldChange();

  /// False when the validity field holds no number; the last good one then stays.
  bool ReadFields();
  void UpdateNextButton();

  std::unique_ptr<Ui::CertStep1Dialog> form_;
  CString name_;
  CString pass_phrase_;
  uint32_t days_ = DEFAULT_DAYS;
};

}  // namespace harbix
