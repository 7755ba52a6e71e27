/*
 * Creates the UI toolkit before the application, so it also outlives it.
 */
#include "app/shell/harbix_app.h"
#include "platform/ui/toolkit.h"

int main() {
  const harbix::CToolkit toolkit("Harbix");
  harbix::CHarbixApp application;
  return application.Run();
}
