#include "installer/tolvane_app.h"
#include "platform/ui/toolkit.h"

int main() {
  const harbix::CToolkit toolkit("Tolvane");
  return harbix::CTolvaneApp().Run();
}
