#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "platform/ui/desktop_screen.h"

namespace harbix {

/// Keeps the toolkit up while it lives: on the desktop's display if one answers, otherwise off
/// screen. A program makes one first thing in `main`, and that thread is from then on the
/// user-interface thread, the only one that may use anything in this folder.
class CToolkit {
 public:
  explicit CToolkit(std::string program_name);
  ~CToolkit();

 private:
  // The toolkit keeps pointing at its arguments.
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  int argc_ = 0;

  std::unique_ptr<QApplication> application_;
  CDesktopScreen screen_;
};

}  // namespace harbix
