#include "platform/core/registry.h"

#include "platform/core/home_file.h"
#include "platform/core/host_io.h"
#include "platform/core/registry_text.h"

namespace harbix::os {
namespace {

constexpr const char* REGISTRY_FILE = "registry.ini";

CRegistryText Load() {
  return CRegistryText(ReadHomeFile(REGISTRY_FILE).value_or(""));
}

bool Change(const std::invocable<CRegistryText&> auto& edit) {
  return Attempt([&] {
    const CDescriptor lock = LockHome();
    CRegistryText registry = Load();
    edit(registry);
    WriteHomeFile(REGISTRY_FILE, AsBytes(registry.GetContents()));
  });
}

}  // namespace

std::optional<RegistryValues> ReadRegistryKey(CStringView key) {
  std::optional<RegistryValues> values;
  Attempt([&] { values = Load().Read(key); });
  return values;
}

bool WriteRegistryKey(CStringView key, const RegistryValues& values) {
  return Change([&](CRegistryText& registry) { registry.Write(key, values); });
}

bool ReplaceRegistryKey(CStringView key, const RegistryValues& values) {
  return Change([&](CRegistryText& registry) {
    registry.Clear(key);
    registry.Write(key, values);
  });
}

bool DeleteRegistryKey(CStringView key) {
  return Change([&](CRegistryText& registry) { registry.Delete(key); });
}

}  // namespace harbix::os
