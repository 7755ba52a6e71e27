#include "app/pages/settings_page.h"

#include "app/settings/app_settings.h"
#include "platform/ui/message_box.h"

namespace harbix {
namespace {

void Transfer(Exchange direction, auto* control, CStringView key, auto get, auto set) {
  auto value = get(key);
  ExchangeValue(direction, control, value);
  if (direction == Exchange::FromControls) set(key, value);
}

}  // namespace

bool CSettingsPage::OnApply() {
  const CPropertySet before = GetSettingsStore();
  if (Save()) return true;
  GetSettingsStore().Assign(before);
  ShowMessage(u"Failed to save settings!", MessageIcon::Stop);
  return false;
}

void ExchangeSetting(Exchange direction, QLineEdit* edit, CStringView key) {
  Transfer(direction, edit, key, GetStringSetting, SetStringSetting);
}

void ExchangeSetting(Exchange direction, QAbstractButton* box, CStringView key) {
  Transfer(direction, box, key, GetBoolSetting, SetBoolSetting);
}

void ExchangeSetting(Exchange direction, QAbstractSlider* slider, CStringView key) {
  Transfer(direction, slider, key, GetIntSetting, SetIntSetting);
}

}  // namespace harbix
