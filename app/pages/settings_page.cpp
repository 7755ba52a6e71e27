#include "app/pages/settings_page.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSlider>

#include "app/settings/app_settings.h"
#include "platform/ui/message_box.h"

namespace harbix {
namespace {

// What a control shows of a stored value. It may not be that value: a slider shows one beyond
// its range at the nearer end, a box shows every spelling of true alike.
CString GetShown(const QLineEdit* /*edit*/, CString text) {
  return text;
}

bool GetShown(const QAbstractButton* /*box*/, bool checked) {
  return checked;
}

int GetShown(const QAbstractSlider* slider, int position) {
  return std::clamp(position, slider->minimum(), slider->maximum());
}

// While the control still shows what is stored, nobody has changed it, and the stored text stays
// as it was written.
void Transfer(Exchange direction, auto* control, CStringView key, auto get, auto set) {
  auto value = get(key);
  const auto shown = GetShown(control, value);
  ExchangeValue(direction, control, value);
  if (direction == Exchange::FromControls && value != shown) set(key, value);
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
