#pragma once

#include <memory>
#include <vector>

#include "platform/core/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_page.h"

class QPushButton;
class QTabWidget;

namespace harbix {

/// A modal dialog of tabbed pages with OK, Cancel and Apply. Its controls are named "tabs", "ok",
/// "cancel" and "apply".
class CPropertySheet : public CDialog {
 public:
  explicit CPropertySheet(CStringView caption, QWidget* parent = nullptr, int first_page = 0);
  ~CPropertySheet() override;

  /// Before `DoModal` only.
  void AddPage(std::unique_ptr<CPropertyPage> page);

  /// True once a page has been applied, even if the sheet was cancelled afterwards.
  bool HasApplied() const { return has_applied_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void AddButtons();
  void OnTabChanged();
  bool Apply();
  void UpdateApplyButton();

  QTabWidget* tabs_;
  QPushButton* apply_button_ = nullptr;
  std::vector<CPropertyPage*> pages_;  ///< Owned by `tabs_`.
  CPropertyPage* active_page_ = nullptr;
  int first_page_;
  bool has_applied_ = false;
};

}  // namespace harbix
