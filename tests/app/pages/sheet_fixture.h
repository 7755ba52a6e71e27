#pragma once

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QTreeWidget>

#include "app/pages/options_sheet.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/support/widgets.h"

namespace harbix::test {

/// The settings sheet without the program around it.
class SheetFixture : public SettingsFixture {
 protected:
  /// Opens the sheet at a page and hands it to `step`. True when it closed with OK.
  bool OpenPage(const std::string& title, const ModalStep& step) {
    COptionsSheet sheet(users);
    bool accepted = false;
    RunModal([&] { accepted = sheet.DoModal(); }, {[&](QWidget& window) {
               SelectTab(window, title);
               step(window);
             }});
    return accepted;
  }

  CUserList users;
};

inline bool IsEnabled(const QWidget& root, const char* name) {
  return Find(root, name).isEnabled();
}

inline bool IsChecked(const QWidget& root, const char* name) {
  return Find<QAbstractButton>(root, name).isChecked();
}

/// The object name of the control that has the focus.
inline std::string GetFocus(const QWidget& window) {
  return window.focusWidget()->objectName().toStdString();
}

inline void SelectRow(QWidget& root, const char* name, int row) {
  auto& list = Find<QTreeWidget>(root, name);
  list.setCurrentItem(list.topLevelItem(row));
}

}  // namespace harbix::test
