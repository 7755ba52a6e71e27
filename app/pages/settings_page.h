#pragma once

#include "platform/core/text.h"
#include "platform/ui/property_page.h"

namespace harbix {

/// A page of the settings sheet. When its values cannot be saved, the user is told, the settings
/// stay as they were and the sheet stays open.
class CSettingsPage : public CPropertyPage {
 protected:
  bool OnApply() override;

  /// Puts the page's values into the settings and saves them.
  virtual bool Save() = 0;

  /// For a control's signals.
  void MarkModified() { SetModified(); }
};

/// Move a value between a setting and its control. A control that still shows the stored value
/// leaves the setting's text as it is, even where the control could not show it exactly.
void ExchangeSetting(Exchange direction, QLineEdit* edit, CStringView key);
void ExchangeSetting(Exchange direction, QAbstractButton* box, CStringView key);
void ExchangeSetting(Exchange direction, QAbstractSlider* slider, CStringView key);

}  // namespace harbix
