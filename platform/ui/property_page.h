#pragma once

#include <functional>

#include <QWidget>

#include "platform/ui/controls.h"

namespace harbix {

/// One tab of a `CPropertySheet`; its window title is the tab's text. A subclass sets its form up
/// in the constructor. The sheet calls none of the steps below on a page that was never shown.
class CPropertyPage : public QWidget {
 protected:
  /// Runs when the page is first shown. This one fills the controls.
  virtual void OnInitDialog() { DoDataExchange(Exchange::ToControls); }

  /// The controls are read whenever the page is left, and before the sheet applies. False keeps
  /// the page in front.
  virtual bool DoDataExchange(Exchange /*direction*/) { return true; }

  /// OK or Apply was chosen. False keeps the sheet open, with this page in front.
  virtual bool OnApply() { return true; }

  /// The sheet was cancelled.
  virtual void OnReset() {}

  /// The mark enables the sheet's Apply button. OK applies unmarked pages too.
  void SetModified(bool modified = true) {
    modified_ = modified;
    if (on_mark_changed_) on_mark_changed_();
  }

 private:
  friend class CPropertySheet;

  bool initialised_ = false;
  bool modified_ = false;
  std::function<void()> on_mark_changed_;
};

}  // namespace harbix
