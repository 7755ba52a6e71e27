#pragma once

#include <QDialog>

#include "platform/ui/controls.h"

namespace harbix {

/// A modal dialog, meant to be a local object. A subclass sets its form up in the constructor and
/// connects its buttons to `accept` and `reject`, which lead to `OnOK` and `OnCancel`; Escape and
/// the window's close button lead to `OnCancel` as well.
///
/// Its edits, and those of the pages in it, take text of any length, set or pasted, unless the
/// form gives one a limit of its own.
class CDialog : public QDialog {
 public:
  /// Without a parent the dialog belongs to the topmost window.
  explicit CDialog(QWidget* parent = nullptr);

  /// Initialises the dialog and shows it until it closes. True when it closed with OK.
  bool DoModal();

  void accept() final { OnOK(); }
  void reject() final { OnCancel(); }

 protected:
  /// Runs before the dialog appears. This one fills the controls.
  virtual void OnInitDialog() { DoDataExchange(Exchange::ToControls); }

  /// False when a control holds something that cannot be taken; the override tells the user.
  virtual bool DoDataExchange(Exchange /*direction*/) { return true; }

  /// Reads the controls and, if that succeeds, closes with OK.
  virtual void OnOK();

  /// Closes without OK.
  virtual void OnCancel() { done(Rejected); }
};

}  // namespace harbix
