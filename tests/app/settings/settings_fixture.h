#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/settings/app_settings.h"
#include "foundation/settings/registry_store.h"
#include "platform/core/home.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {

/// The application's settings, loaded on a new device.
class SettingsFixture : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(settings_.Load()); }

  /// Forgets what was not saved, as the end of the program does.
  void Restart() {
    settings_.GetStore() = {};
    ASSERT_TRUE(settings_.Load());
  }

  /// What the registry holds for a setting, or "(none)".
  static std::string Saved(CStringView key) {
    CPropertySet saved;
    LoadFromRegistry(SETTINGS_SUBKEY, saved);
    return ToCodePage(saved.GetString(key).value_or(u"(none)"));
  }

  static std::filesystem::path SecretKeyFile() { return os::GetHomeDirectory() / "secret.key"; }

  /// Makes every save fail, for root as well.
  static void BreakRegistry() {
    std::filesystem::remove(RegistryPath());
    std::filesystem::create_directory(RegistryPath());
  }

 private:
  CAppSettings settings_;
};

}  // namespace harbix::test
