/*
 * Serves each call from a fresh parse of the settings file and keeps nothing between calls. Reads
 * go through `Load`, which gives either a whole registry or a sentence on what is wrong. Changes
 * go through `Change`, which loads, edits and writes back under one lock.
 */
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

CString DescribeDamage(const CRegistryText& registry, size_t line) {
  if (const std::optional<char> control = registry.GetControlCharacter()) {
    return Format(
        "Cannot understand {}, line {}: it holds the control character 0x{:02X}, which has no "
        "place in a line of text",
        GetRegistryFile(), line, static_cast<unsigned>(static_cast<unsigned char>(*control)));
  }
  return Format(
      "Cannot understand {}, line {}: it is neither blank, a comment, a [heading] nor "
      "name=value below a heading",
      GetRegistryFile(), line);
}

/// Nothing, with `problem` set, when the file exists but cannot be read or understood.
std::optional<CRegistryText> Load(CString& problem) {
  // Stays empty when the file is missing; the registry below is then parsed from an empty text, so
  // a first change can create the file.
  std::optional<std::string> contents;
  uint64_t size = 0;
  if (std::error_code error;
      !Attempt([&] { contents = ReadHomeFile(REGISTRY_FILE, MAX_REGISTRY_SIZE, &size); }, &error)) {
    problem = error == std::errc::file_too_large
                  ? Format(
                        "Cannot read {}: it is {} bytes long, and the program reads at most {} "
                        "bytes ({} MiB) of settings",
                        GetRegistryFile(), size, MAX_REGISTRY_SIZE, MAX_REGISTRY_SIZE >> 20)
                  : Format("Cannot read {}: {}", GetRegistryFile(), error.message());
    return std::nullopt;
  }

  std::optional<CRegistryText> registry(std::in_place,
                                        contents ? std::move(*contents) : std::string());
  // One damaged line refuses the whole file, so a change never writes back a text that was only
  // partly understood.
  if (const std::optional<size_t> line = registry->GetDamagedLine()) {
    problem = DescribeDamage(*registry, *line);
    return std::nullopt;
  }
  return registry;
}

bool Change(const std::invocable<CRegistryText&> auto& edit) {
  bool changed = false;
  Attempt([&] {
    // Taken before the load and held until the write is done: otherwise two changes could start
    // from the same text, and the later write would drop the earlier one.
    const CDescriptor lock = LockHome();
    CString problem;
    std::optional<CRegistryText> registry = Load(problem);
    if (!registry) return;
    edit(*registry);
    const std::string contents = registry->GetContents();
    // The next start would refuse a larger file.
    if (contents.size() > MAX_REGISTRY_SIZE) return;
    WriteHomeFile(REGISTRY_FILE, AsBytes(contents));
    // Reached only after the write, so every early return or failure reports false.
    changed = true;
  });
  return changed;
}

}  // namespace

// `problem` is written only when the file cannot be used, so a caller that passes it empty can
// tell a missing key from an unreadable registry.
std::optional<RegistryValues> ReadRegistryKey(CStringView key, CString* problem) {
  CString why;
  const std::optional<CRegistryText> registry = Load(why);
  if (!registry) {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
  }
  return registry->Read(key);
}

bool VisitRegistryKey(CStringView key, const std::function<void(const RegistryValue&)>& visit,
                      CString* problem) {
  CString why;
  const std::optional<CRegistryText> registry = Load(why);
  if (!registry) {
    if (problem != nullptr) *problem = why;
    return false;
  }
  return registry->VisitValues(key, visit);
}

// An empty registry gives true without a call.
bool VisitRegistryLines(const std::function<void(const RegistryLine&)>& visit) {
  CString problem;
  const std::optional<CRegistryText> registry = Load(problem);
  if (!registry) return false;
  registry->VisitLines(visit);
  return true;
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
  // Clearing keeps the key's own heading, and writing fills it again. With x=1 under [a] and y=2
  // under [a\b], replacing "a" by z=3 leaves [a] with z=3 alone.
  return Change([&](CRegistryText& registry) {
    registry.Clear(key);
    registry.Write(key, values);
  });
}

bool DeleteRegistryKey(CStringView key) {
  return Change([&](CRegistryText& registry) { registry.Delete(key); });
}

}  // namespace harbix::os
