/*
 * Checks that the screen drops its pointer to a destroyed main window, and that input panel flags
 * reach the edit fields of a window as hints.
 */
#include "platform/ui/desktop_screen.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace harbix::test {
namespace {

TEST(DesktopScreenTest, ForgetsAMainWindowThatIsGone) {
  {
    QWidget window;
    SetMainWindow(&window);
    EXPECT_EQ(os::GetScreen().GetMainWindow(), &window);
  }
  EXPECT_EQ(os::GetScreen().GetMainWindow(), nullptr);
}

TEST(DesktopScreenTest, WordCompletionFollowsTheFlagsButNeverSeesASecret) {
  QWidget window;
  QLineEdit name(&window);
  QLineEdit secret(&window);
  secret.setEchoMode(QLineEdit::Password);

  CDesktopScreen screen;
  // The second pass turns completion on again, which shows that the hint is removed as well as
  // set. The password field must keep it in both passes.
  for (const bool completion : {false, true}) {
    screen.SetInputPanelFlags(completion ? 0U : uint32_t{INPUT_PANEL_NO_COMPLETION});
    screen.RequestInputPanel(&window, InputPanelWish::Up);
    EXPECT_EQ(name.inputMethodHints().testFlag(Qt::ImhNoPredictiveText), !completion);
    EXPECT_TRUE(secret.inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
  }
}

}  // namespace
}  // namespace harbix::test
