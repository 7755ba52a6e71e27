/*
 * Drives dialogs and message boxes with simulated keys and answers, to settle when an edit field
 * counts as left and which answers count as a yes.
 */
#include "platform/ui/dialog.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/ui/message_box.h"
#include "tests/support/widgets.h"

namespace harbix::test {
namespace {

QLineEdit* AddEdit(QWidget& dialog, const char* name) {
  // The dialog is the parent and deletes the field.
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(name);
  return edit;
}

TEST(DialogTest, OnlyAMoveToAnotherControlCountsAsLosingTheFocus) {
  CDialog dialog;
  int losses = 0;
  ConnectFocusLost(AddEdit(dialog, "first"), [&] { ++losses; });
  AddEdit(dialog, "second");

  RunModal([&] { dialog.DoModal(); }, {[&](QWidget&) {
             Type(dialog, "first", "text");
             // The message box takes the focus away for a while, but no other control of the
             // dialog gets it, so the count stays at 0.
             RunModal([] { ShowMessage(u"Hello"); }, {AnswerMessage("Hello")});
             EXPECT_EQ(losses, 0);
             PressKey(dialog, Qt::Key_Tab);
             EXPECT_EQ(losses, 1);
             Type(dialog, "first", "more");
             // Escape closes the dialog while the first field is being edited. That must not count
             // as a loss either, so the total stays at 1.
             PressKey(dialog, Qt::Key_Escape);
           }});
  EXPECT_EQ(losses, 1);
}

TEST(MessageBoxTest, OnlyYesIsYes) {
  const auto ask = [](const ModalStep& answer) {
    bool yes = false;
    RunModal([&] { yes = AskYesNo(u"Sure?"); }, {answer});
    return yes;
  };
  EXPECT_TRUE(ask(AnswerMessage("Sure?", QMessageBox::Yes)));
  EXPECT_FALSE(ask(AnswerMessage("Sure?", QMessageBox::No)));
  // Closing the box without choosing a button counts as a no.
  EXPECT_FALSE(ask([](QWidget& box) { box.close(); }));
}

}  // namespace
}  // namespace harbix::test
