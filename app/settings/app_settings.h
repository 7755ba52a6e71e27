#pragma once

// The program's master copy of its settings. The service works on a copy of its own, taken at each
// start. User-interface thread only.

#include <cstdint>
#include <optional>

#include "engine/settings/setting_keys.h"
#include "foundation/settings/property_set.h"

namespace harbix {

/// The values of "PowerSaveOpt".
enum class PowerSaveScheme : int32_t { Standard = 0, KeepAliveForUsers = 1, AlwaysOn = 2 };

/// Holds the store that the functions below work on; they need one to exist. The application
/// object has one for its whole life, and a test can make its own. The newest one counts.
class CAppSettings {
 public:
  CAppSettings();
  CAppSettings(const CAppSettings&) = delete;
  CAppSettings& operator=(const CAppSettings&) = delete;
  ~CAppSettings();

  /// Lays the engine's defaults, the application's defaults and the registry over each other; a
  /// switch or number without a value keeps its default, and a name that no setting has is not
  /// taken. False when the device has no core library, beside which the user file belongs, or
  /// when the registry exists but cannot be read or understood, since the defaults let anybody in.
  /// A switch that is neither "true" nor "false", and a number that is no whole number, the power
  /// settings' idle time-outs among them, are not understood. `problem` then says why.
  bool Load(CString* problem = nullptr);

  CPropertySet& GetStore() { return store_; }

  /// Writes the whole store to the registry, or nothing and returns false. A value that has not
  /// changed since it was loaded keeps the text that the registry had for it.
  [[nodiscard]] bool Save();

 private:
  CPropertySet store_;
  CPropertySet written_;  ///< The registry's texts, as last read or saved.
  CPropertySet loaded_;   ///< The store as it stood then.
  CAppSettings* previous_;
};

CPropertySet& GetSettingsStore();

/// Whether some part of the program reads a setting of that name. Names are case-sensitive.
bool IsSettingName(CStringView name);

/// Empty for a missing key.
CString GetStringSetting(CStringView key);
void SetStringSetting(CStringView key, CStringView text);

/// 0 for a key that is missing or holds no number.
int32_t GetIntSetting(CStringView key);
void SetIntSetting(CStringView key, int32_t value);

/// Only "true", in any letter case, is true, as for the engine.
bool GetBoolSetting(CStringView key);
void SetBoolSetting(CStringView key, bool value);

/// The pass phrase of the TLS key, in the clear. Nothing when its protected form cannot be opened,
/// for instance because the home's key was lost; that form stays stored until another is set.
std::optional<CString> GetPassPhrase();

/// False, with the setting unchanged, when the phrase cannot be protected.
[[nodiscard]] bool SetPassPhrase(CStringView phrase);

/// Writes the whole store to the registry, or nothing and returns false. A secret that was read
/// in the clear is written in its protected form; any other value that nobody changed keeps the
/// text that the registry had for it, such as an empty switch.
[[nodiscard]] bool SaveSettings();

}  // namespace harbix
