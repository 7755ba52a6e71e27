#include "platform/ui/application.h"

#include <iostream>

#include <QCoreApplication>

namespace harbix {

CApplication::CApplication() : signals_([this] { OnAppExit(); }) {}

int CApplication::Run() {
  if (InitInstance() && !exiting_) QCoreApplication::exec();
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
