#include "app/settings/app_settings.h"

#include <algorithm>
#include <utility>

#include "engine/settings/default_settings.h"
#include "engine/settings/setting_readers.h"
#include "foundation/settings/registry_store.h"
#include "foundation/util/path.h"
#include "platform/core/file_system.h"
#include "platform/core/format.h"
#include "platform/core/home.h"
#include "platform/core/password.h"
#include "platform/core/registry.h"
#include "platform/core/secrets.h"
#include "platform/ui/power.h"

namespace harbix {
namespace {

constexpr CStringView TRUE_TEXT = u"true";
constexpr CStringView FALSE_TEXT = u"false";

constexpr CStringView WELCOME_FILE_NAME = u"Welcome.txt";
constexpr CStringView USER_FILE_NAME = u"TarvelFTP.dat";

/// The settings that the engine does not know, and those where we differ from its default.
constexpr struct {
  CStringView key;
  CStringView value;
} APPLICATION_DEFAULTS[] = {
    {setting::SYS_WELCOME_MSG_STATE, TRUE_TEXT}, {setting::NET_MAX_CONNECTION, u"16"},
    {setting::SYS_ANON_STATE, TRUE_TEXT},        {setting::ANON_WRITE, TRUE_TEXT},
    {setting::ANON_OVERWRITE, TRUE_TEXT},        {setting::ANON_DELETE, TRUE_TEXT},
    {setting::ANON_RENAME, TRUE_TEXT},           {setting::POWER_SAVE_OPT, u"0"},
    {setting::SYS_DEFLATE_STATE, FALSE_TEXT},    {setting::SYS_DEFL_MEM_LEVEL, u"2"},
};

CAppSettings* current_settings = nullptr;

void WriteApplicationDefaults(CPropertySet& store) {
  const CString root = os::GetPersonalFolder() + PATH_SEPARATOR;
  store.SetString(setting::SYS_ROOT_FOLDER, root);
  store.SetString(setting::SYS_WELCOME_MSG, root + CString(WELCOME_FILE_NAME));
  for (const auto& [key, value] : APPLICATION_DEFAULTS) store.SetString(key, value);
}

void HashClearConsolePassword() {
  const CString stored = GetStringSetting(setting::SYS_CONSOLE_PASS);
  if (stored.empty() || IsVerifierText(stored)) return;
  SetStringSetting(setting::SYS_CONSOLE_PASS, FormatVerifier(MakeVerifier(stored)));
}

/// A switch or number that is written without a value keeps its default, as one that is not
/// written does; the port alone has a stricter rule of its own.
void RestoreEmptyValues(CPropertySet& store, const CPropertySet& defaults) {
  const auto restore = [&](CStringView key) {
    const std::optional<CString> text = store.GetString(key);
    const std::optional<CString> value = defaults.GetString(key);
    if (text && text->empty() && value) store.SetString(key, *value);
  };
  std::ranges::for_each(setting::SWITCHES, restore);
  for (const CStringView key : setting::NUMBERS) {
    // An empty port keeps the service from starting, rather than open the default's.
    if (key != setting::NET_TCP_PORT) restore(key);
  }
}

/// The idle time-outs of the power settings are numbers as well, which the platform reads, each
/// from the line that counts for it.
std::optional<CString> FindUnreadablePowerValue() {
  for (const auto& [name, text] : os::ReadRegistryKey(os::POWER_KEY).value_or(RegistryValues())) {
    const bool read = std::ranges::find(os::POWER_VALUES, name) != std::end(os::POWER_VALUES);
    if (!read || text.empty() || IsWholeNumber(text)) continue;
    return Format("{} is {} below [{}], which is not a whole number", name, QuoteValue(text),
                  os::POWER_KEY);
  }
  return std::nullopt;
}

bool ProtectClearPassPhrase() {
  const CString stored = GetStringSetting(setting::SSL_PASS_PHRASE);
  return os::IsProtectedSecret(stored) || SetPassPhrase(stored);
}

}  // namespace

CAppSettings::CAppSettings() : previous_(std::exchange(current_settings, this)) {}

CAppSettings::~CAppSettings() {
  current_settings = previous_;
}

bool CAppSettings::Load(CString* problem) {
  WriteDefaultSettings(store_);
  WriteApplicationDefaults(store_);

  const std::optional<CString> library = os::LocateCoreLibrary();
  if (!library) {
    if (problem != nullptr) *problem = u"Cannot locate the system's core library";
    return false;
  }
  const CString library_folder = library->substr(0, library->rfind(PATH_SEPARATOR) + 1);
  store_.SetString(setting::PASSWORD_FILE, library_folder + CString(USER_FILE_NAME));

  // A new device has no key yet, which leaves the defaults. Names that no setting has are left
  // in the file, and out of the store, where they would only take room: nothing reads them.
  const CPropertySet defaults = store_;
  CString unreadable;
  written_ = {};
  if (!LoadFromRegistry(SETTINGS_SUBKEY, written_, &unreadable, IsSettingName) &&
      !unreadable.empty()) {
    if (problem != nullptr) *problem = unreadable;
    return false;
  }
  store_.Merge(written_);
  RestoreEmptyValues(store_, defaults);
  // Read as off, a switch with words after it could turn a restriction off; read as some other
  // number, a number with words after it could do the same.
  std::optional<CString> unread_value = FindUnreadableSwitch(store_);
  if (!unread_value) unread_value = FindUnreadableNumber(store_);
  if (!unread_value) unread_value = FindUnreadablePowerValue();
  if (unread_value) {
    if (problem != nullptr) *problem = *unread_value;
    return false;
  }
  store_.SetString(setting::NET_PORT_STATE, TRUE_TEXT);
  loaded_ = store_;
  return true;
}

bool CAppSettings::Save() {
  // What loading made of a written text, such as the default for an empty switch, goes back as it
  // was written, unless the value has been changed since.
  CPropertySet saved = store_;
  for (const auto& [key, text] : written_) {
    if (store_.GetString(key) == loaded_.GetString(key)) saved.SetString(key, text);
  }
  if (!SaveToRegistry(SETTINGS_SUBKEY, saved)) return false;
  written_ = std::move(saved);
  loaded_ = store_;
  return true;
}

CPropertySet& GetSettingsStore() {
  return current_settings->GetStore();
}

bool IsSettingName(CStringView name) {
  // Built once, since the start asks for every line of the registry.
  static const CPropertySet defaults = [] {
    CPropertySet names;
    WriteDefaultSettings(names);
    WriteApplicationDefaults(names);
    return names;
  }();
  return defaults.GetString(name).has_value() || name == setting::PASSWORD_FILE;
}

CString GetStringSetting(CStringView key) {
  return GetSettingsStore().GetString(key).value_or(CString());
}

void SetStringSetting(CStringView key, CStringView text) {
  GetSettingsStore().SetString(key, text);
}

int32_t GetIntSetting(CStringView key) {
  return GetSettingsStore().GetLong(key).value_or(0);
}

void SetIntSetting(CStringView key, int32_t value) {
  GetSettingsStore().SetLong(key, value);
}

bool GetBoolSetting(CStringView key) {
  return IsSettingTrue(GetSettingsStore(), key);
}

void SetBoolSetting(CStringView key, bool value) {
  SetStringSetting(key, value ? TRUE_TEXT : FALSE_TEXT);
}

std::optional<CString> GetPassPhrase() {
  return os::RevealSecret(GetStringSetting(setting::SSL_PASS_PHRASE));
}

bool SetPassPhrase(CStringView phrase) {
  const std::optional<CString> stored = phrase.empty() ? CString() : os::ProtectSecret(phrase);
  if (stored) SetStringSetting(setting::SSL_PASS_PHRASE, *stored);
  return stored.has_value();
}

bool SaveSettings() {
  HashClearConsolePassword();
  return ProtectClearPassPhrase() && current_settings->Save();
}

}  // namespace harbix
