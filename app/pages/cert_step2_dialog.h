#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "app/certificates/cert_subject.h"
#include "platform/core/text.h"
#include "platform/ui/dialog.h"

namespace Ui {
class CertStep2Dialog;
}

namespace harbix {

/// Everything about a certificate to be made but its subject.
struct CertificateOrder {
  CString certificate_path;
  CString key_path;
  CString pass_phrase;
  uint32_t days = 0;
};

/// The certificate wizard's second step: asks for the subject and, on "Finished", writes the
/// certificate and its key. It then closes with OK whether or not that worked.
class CCertStep2Dlg : public CDialog {
 public:
  CCertStep2Dlg(CertificateOrder order, QWidget* parent);
  ~CCertStep2Dlg() override;

  bool HasCreated() const { return created_; }

 private:
  struct Field;
  static std::span<const Field> GetFields();

  void OnInitDialog() override;
  void OnOK() override;
  void OnFieldLeft(const Field& field);

  /// When the field breaks its rule, tells the user and takes them back to it.
  bool ValidateField(const Field& field);
  std::string GetText(const Field& field) const;
  void ReadSubject();

  std::unique_ptr<Ui::CertStep2Dialog> form_;
  CertificateOrder order_;
  CertSubject subject_;
  bool complaining_ = false;
  bool created_ = false;
};

}  // namespace harbix
