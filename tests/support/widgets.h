#pragma once

// Works windows as a user would. Controls are named by their object names.
//
//   RunModal([&] { sheet.DoModal(); }, {[](QWidget& window) {
//     SelectTab(window, "Security");
//     Type(window, "key_file", "server.key");
//     Click(window, "ok", {AnswerMessage("You must restart")});
//   }});

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QWidget>

namespace harbix::test {

/// Works one modal window while it is open. If the step leaves it open, it is cancelled.
using ModalStep = std::function<void(QWidget& window)>;
using ModalSteps = std::vector<ModalStep>;

/// Runs `action` and hands each modal window that it opens to the next step. A window without a
/// step fails the test and is cancelled; a step without a window fails it too.
void RunModal(const std::function<void()>& action, const ModalSteps& steps);

/// The step for a message box: expects its text to contain `text`, and presses `button`.
ModalStep AnswerMessage(const std::string& text,
                        QMessageBox::StandardButton button = QMessageBox::Ok);

/// The child of that name and type; a visible one if there are several. Throws if there is none.
template <typename T = QWidget>
T& Find(const QObject& root, const char* name) {
  const QList<T*> found = root.findChildren<T*>(name);
  if (found.empty()) throw std::runtime_error(std::string("no control named ") + name);
  for (T* child : found) {
    if (const auto* widget = qobject_cast<QWidget*>(child); widget && widget->isVisible()) {
      return *child;
    }
  }
  return *found.front();
}

/// The text of an edit, label or button.
std::string TextOf(const QWidget& root, const char* name);

/// A list's rows, with a slash between the columns.
std::vector<std::string> GetRows(const QWidget& root, const char* name);

// Each of the following takes the steps for the modal windows that it opens, as `RunModal` does.

/// Clicks a button, check box or radio button with the mouse.
void Click(QWidget& root, const char* name, const ModalSteps& steps = {});

/// Puts the focus into an edit and types `text` (UTF-8) over what it holds.
void Type(QWidget& root, const char* name, const std::string& text, const ModalSteps& steps = {});

/// Presses a key in the control that has the focus: Tab leaves a field, Escape cancels.
void PressKey(QWidget& root, Qt::Key key, const ModalSteps& steps = {});

/// Brings a property sheet's page to the front.
void SelectTab(QWidget& sheet, const std::string& title, const ModalSteps& steps = {});

/// Runs the message loop until `condition` holds. False if it does not within half a minute.
[[nodiscard]] bool ProcessEventsUntil(const std::function<bool()>& condition);

}  // namespace harbix::test
