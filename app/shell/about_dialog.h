#pragma once

#include "platform/ui/dialog.h"

namespace harbix {

/// The about box: the program's icon, name and version.
class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
};

}  // namespace harbix
