#include "platform/core/registry.h"

#include "platform/core/format.h"
#include "platform/core/home.h"
#include "platform/core/home_file.h"
#include "platform/core/host_io.h"
#include "platform/core/registry_text.h"

namespace harbix::os {
namespace {

constexpr const char* REGISTRY_FILE = "registry.ini";

std::string GetRegistryFile() {
  return (GetHomeDirectory() / REGISTRY_FILE).string();
}

/// Nothing, with `problem` set, when the file exists but cannot be read or understood.
std::optional<CRegistryText> Load(CString& problem) {
  std::optional<std::string> contents;
  if (std::error_code error; !Attempt([&] { contents = ReadHomeFile(REGISTRY_FILE); }, &error)) {
    problem = Format("Cannot read {}: {}", GetRegistryFile(), error.message());
    return std::nullopt;
  }

  CRegistryText registry(contents.value_or(""));
  if (const std::optional<size_t> line = registry.GetDamagedLine()) {
    problem = Format(
        "Cannot understand {}, line {}: it is neither blank, a comment, a [heading] nor "
        "name=value below a heading",
        GetRegistryFile(), *line);
    return std::nullopt;
  }
  return registry;
}

bool Change(const std::invocable<CRegistryText&> auto& edit) {
  bool changed = false;
  Attempt([&] {
    const CDescriptor lock = LockHome();
    CString problem;
    std::optional<CRegistryText> registry = Load(problem);
    if (!registry) return;
    edit(*registry);
    WriteHomeFile(REGISTRY_FILE, AsBytes(registry->GetContents()));
    changed = true;
  });
  return changed;
}

}  // namespace

std::optional<RegistryValues> ReadRegistryKey(CStringView key, CString* problem) {
  CString why;
  const std::optional<CRegistryText> registry = Load(why);
  if (!registry) {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
  }
  return registry->Read(key);
}

std::optional<std::vector<RegistryLine>> ListRegistryLines() {
  CString problem;
  const std::optional<CRegistryText> registry = Load(problem);
  if (!registry) return std::nullopt;
  return registry->GetLines();
}

bool IsSameRegistryKey(CStringView key, CStringView other) {
  return CRegistryText::IsSameKey(key, other);
}

std::string GetRegistryFileName() {
  return GetRegistryFile();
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
