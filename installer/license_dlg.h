#pragma once

#include "platform/ui/dialog.h"

class QPlainTextEdit;

namespace harbix {

/// Shows the licence agreement. `DoModal` is true only after Accept.
class CLicenseDlg : public CDialog {
 public:
  explicit CLicenseDlg(QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  QPlainTextEdit* agreement_;
};

}  // namespace harbix
