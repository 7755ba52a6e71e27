#pragma once

#include <functional>

#include <QSocketNotifier>

#include "platform/core/descriptor.h"

namespace harbix {

/// While it lives, SIGINT and SIGTERM do not end the process: the message loop calls `handler`
/// instead, also under a modal window or an open menu. One object at a time.
class CExitSignals {
 public:
  explicit CExitSignals(std::function<void()> handler);
  ~CExitSignals();

 private:
  os::CDescriptor counter_;
  QSocketNotifier notifier_{QSocketNotifier::Read};
};

}  // namespace harbix
