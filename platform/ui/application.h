#pragma once

#include <cstdlib>

#include "platform/core/text.h"
#include "platform/ui/exit_signals.h"

namespace harbix {

/// The base of a program's one application object: start-up, message loop and exit. It needs a
/// living `CToolkit`. SIGINT and SIGTERM act as the Exit command.
class CApplication {
 public:
  CApplication();
  virtual ~CApplication() = default;

  /// Starts up, runs the message loop until Exit, and returns the program's exit status.
  int Run();

  /// False ends the program without a message loop; that alone is no failure (see `Fail`).
  virtual bool InitInstance() = 0;

  /// The Exit command. Modal windows that are open return as if they had been cancelled.
  virtual void OnAppExit();

 protected:
  /// Says on standard error why the program cannot go on, and makes its exit status 1. Returns
  /// false, for `InitInstance` to pass on.
  bool Fail(CStringView reason);

  virtual int ExitInstance() { return exit_status_; }

 private:
  CExitSignals signals_;
  bool exiting_ = false;
  int exit_status_ = EXIT_SUCCESS;
};

/// Writes one line to standard error, behind the program's name.
void PrintDiagnostic(CStringView text);

}  // namespace harbix
