#include "platform/core/own_places.h"

#include <string_view>
#include <system_error>

#include "platform/core/home.h"
#include "platform/core/location.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

/// What the host adds to the name of a program whose file was deleted or replaced while it runs.
constexpr std::string_view DELETED_MARK = " (deleted)";

fs::path FindRunningProgram() {
  std::error_code error;
  std::string path = fs::read_symlink("/proc/self/exe", error).string();
  if (path.ends_with(DELETED_MARK)) path.resize(path.size() - DELETED_MARK.size());
  return path;
}

}  // namespace

std::optional<HomeFolders> FindHomeFolders() {
  const std::optional<FileId> home = FindHostEntryId(GetHomeDirectory());
  if (!home) return std::nullopt;
  return HomeFolders{.home = *home, .device = FindHostEntryId(GetDeviceDirectory())};
}

const fs::path& GetRunningProgram() {
  static const fs::path program = FindRunningProgram();
  return program;
}

}  // namespace harbix::os
