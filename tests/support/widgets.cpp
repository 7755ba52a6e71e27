/*
 * Drives Qt widgets with synthetic mouse and key events and deals with the modal windows that
 * these open. A modal window blocks the code that opened it, so `RunModal` starts a timer before
 * the action; the timer fires inside the window's own message loop and passes the window to the
 * next step. The input helpers activate the window first and then act through `RunModal`, so steps
 * can nest. The flag `watching` tells a nested call whether an outer one will take its windows.
 */
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gmock/gmock.h>

namespace harbix::test {
namespace {

constexpr int PATIENCE_MS = 30'000;

/// Whether some `RunModal` is on the lookout for windows. It is not while one of its steps runs.
bool watching = false;

/// Only the active window has a control with the focus.
void Activate(QWidget& widget) {
  QWidget* window = widget.window();
  // A hidden window can't become active, so waiting for it would only use up the 30 seconds.
  if (!window->isVisible() || QApplication::activeWindow() == window) return;
  window->activateWindow();
  // Not `qWaitForWindowActive`, which is content with a dialog whose parent is active.
  EXPECT_TRUE(ProcessEventsUntil([window] { return QApplication::activeWindow() == window; }));
}

void RunStep(const ModalStep& step, QWidget& window) {
  // With the flag down, a click inside the step keeps its own lookout, even without steps, and so
  // reports a window that nobody expected.
  const QScopedValueRollback busy(watching, false);
  // The step may close and delete the dialog; the pointer then turns null.
  const QPointer dialog = qobject_cast<QDialog*>(&window);
  try {
    Activate(window);
    step(window);
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();  // It must not unwind through the message loop.
  }
  // A dialog left open would keep its message loop running, and `action` would never return.
  if (dialog && dialog->isVisible()) dialog->reject();
}

/// All of them, because closing the topmost window uncovers the one below.
QList<QPointer<QWidget>> ListOpenWindows() {
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) windows.append(window);
  }
  return windows;
}

void FailUnexpected(QWidget& window) {
  const auto* box = qobject_cast<QMessageBox*>(&window);
  ADD_FAILURE() << "unexpected window: "
                << (box ? box->text() : window.windowTitle()).toStdString();
}

}  // namespace

void RunModal(const std::function<void()>& action, const ModalSteps& steps) {
  // Leaves the windows to the outer call: in `RunModal([&] { Click(root, "ok"); }, {step})`, the
  // click has no steps, so `step` gets its dialog.
  if (watching && steps.empty()) return action();

  const QScopedValueRollback lookout(watching, true);
  // In a nested call the dialog being worked is itself modal and must not be taken for a new one.
  const auto already_open = ListOpenWindows();
  size_t next = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr || already_open.contains(window)) return;
    // With two steps, a third window goes to `FailUnexpected` and `next` stays 2, so the count
    // below still matches.
    RunStep(next < steps.size() ? steps[next++] : FailUnexpected, *window);
  });
  timer.start(1);

  action();
  QCoreApplication::processEvents();  // A handler may have put its message off.
  EXPECT_EQ(next, steps.size()) << "fewer windows opened than expected";
}

ModalStep AnswerMessage(const std::string& text, QMessageBox::StandardButton button) {
  return [=](QWidget& window) {
    const auto* box = qobject_cast<QMessageBox*>(&window);
    // A failed assertion only leaves this lambda; `RunStep` then cancels the window.
    ASSERT_NE(box, nullptr) << window.windowTitle().toStdString() << " is no message box";
    EXPECT_THAT(box->text().toStdString(), testing::HasSubstr(text));
    ASSERT_NE(box->button(button), nullptr);
    box->button(button)->click();
  };
}

std::string TextOf(const QWidget& root, const char* name) {
  return Find(root, name).property("text").toString().toStdString();
}

std::vector<std::string> GetRows(const QWidget& root, const char* name) {
  const auto& list = Find<QTreeWidget>(root, name);
  std::vector<std::string> rows;
  for (int row = 0; row < list.topLevelItemCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < list.columnCount(); ++column) {
      cells += list.topLevelItem(row)->text(column);
    }
    rows.push_back(cells.join('/').toStdString());
  }
  return rows;
}

void Click(QWidget& root, const char* name, const ModalSteps& steps) {
  auto& button = Find<QAbstractButton>(root, name);
  Activate(button);
  // A stretched check box only answers near its left end.
  const QPoint spot(std::min(button.height(), button.width()) / 2, button.height() / 2);
  // A box 300 wide and 20 high is hit at (10, 10).
  RunModal([&] { QTest::mouseClick(&button, Qt::LeftButton, {}, spot); }, steps);
}

void Type(QWidget& root, const char* name, const std::string& text, const ModalSteps& steps) {
  auto& edit = Find<QLineEdit>(root, name);
  Activate(edit);
  RunModal(
      [&] {
        // Done within the action, since the field that loses the focus may open a window of its
        // own.
        edit.setFocus(Qt::MouseFocusReason);
        edit.selectAll();
        // Clears the old text even if `text` is empty.
        QTest::keyClick(&edit, Qt::Key_Delete);
        for (const QChar c : QString::fromStdString(text)) {
          QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
      },
      steps);
}

void PressKey(QWidget& root, Qt::Key key, const ModalSteps& steps) {
  Activate(root);
  // Falls back on `root` if nothing in the window has the focus.
  QWidget* focus = root.window()->focusWidget();
  RunModal([&] { QTest::keyClick(focus != nullptr ? focus : &root, key); }, steps);
}

void SelectTab(QWidget& sheet, const std::string& title, const ModalSteps& steps) {
  QTabBar* bar = Find<QTabWidget>(sheet, "tabs").tabBar();
  Activate(sheet);
  for (int i = 0; i < bar->count(); ++i) {
    if (bar->tabText(i).toStdString() != title) continue;
    RunModal([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center()); }, steps);
    return;
  }
  throw std::runtime_error("no tab titled " + title);
}

bool ProcessEventsUntil(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, PATIENCE_MS);
}

}  // namespace harbix::test
