#pragma once

#include "platform/ui/dialog.h"

namespace harbix {

/// The installer's main dialog: the product's picture, Install and Exit. It closes with OK once the
/// application manager has been started, and stays open after a refusal or a failure.
class CTolvaneDlg : public CDialog {
 public:
  explicit CTolvaneDlg(QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  void OnInstall();
};

}  // namespace harbix
