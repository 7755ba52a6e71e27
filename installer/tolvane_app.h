#pragma once

#include "platform/ui/application.h"

namespace harbix {

/// The installer, which lives for as long as its main dialog.
class CTolvaneApp : public CApplication {
 public:
  bool InitInstance() override;
};

}  // namespace harbix
