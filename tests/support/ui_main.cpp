#include <gtest/gtest.h>

#include "platform/ui/toolkit.h"
#include "tests/support/scratch_home.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  harbix::test::GiveEachTestAScratchHome();

  // Neither the tests nor the programs that they start may touch the developer's desktop.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) qunsetenv(name);
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");

  const harbix::CToolkit toolkit("tests");
  return RUN_ALL_TESTS();
}
