#include "platform/ui/application.h"

#include <iostream>
#include <new>

#include <QCoreApplication>

namespace harbix {

CApplication::CApplication() : signals_([this] { OnAppExit(); }) {}

int CApplication::Run() {
  bool started = false;
  try {
    started = InitInstance();
  } catch (const std::bad_alloc&) {
    // A start that the owner can mend, by a smaller registry for one, must not look like a crash.
    started = Fail(u"There is not enough memory to start");
  }
  if (started && !exiting_) QCoreApplication::exec();
  return ExitInstance();
}

void CApplication::OnAppExit() {
  exiting_ = true;
  // Unlike quit(), which a window may refuse, exit() leaves every nested loop at once.
  QCoreApplication::exit();
}

bool CApplication::Fail(CStringView reason) {
  PrintDiagnostic(reason);
  exit_status_ = EXIT_FAILURE;
  return false;
}

void PrintDiagnostic(CStringView text) {
  std::cerr << QCoreApplication::applicationName().toStdString() + ": " + ToCodePage(text) + "\n";
}

}  // namespace harbix
