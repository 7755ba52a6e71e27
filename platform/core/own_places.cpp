#include "platform/core/own_places.h"

#include <fcntl.h>

#include <string_view>
#include <system_error>

#include "platform/core/home.h"
#include "platform/core/host_io.h"
#include "platform/core/location.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

/// What the host says of a program whose file was deleted or replaced while it runs.
constexpr std::string_view DELETED_MARK = " (deleted)";

/// The host's own path of a folder or file, links and all resolved; as given when that fails.
fs::path Canonical(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::canonical(path, error);
  return error ? path : canonical;
}

std::optional<FileId> FindHostId(const fs::path& path) {
  std::optional<FileId> id;
  Attempt([&] { id = GetStatus(CDescriptor(Checked(open(path.c_str(), O_PATH | O_CLOEXEC)))).id; });
  return id;
}

/// Where the running program's file is, or was until it was replaced. Its place is what matters:
/// the next start runs whatever has come to stand there.
fs::path FindRunningProgram() {
  std::error_code error;
  std::string path = fs::read_symlink("/proc/self/exe", error).string();
  if (path.ends_with(DELETED_MARK)) path.resize(path.size() - DELETED_MARK.size());
  return path;
}

}  // namespace

std::optional<HomeFolders> FindHomeFolders() {
  const std::optional<FileId> home = FindHostId(GetHomeDirectory());
  if (!home) return std::nullopt;
  return HomeFolders{.home = *home, .device = FindHostId(GetDeviceDirectory())};
}

CEntryRoute RouteToHome() {
  return CEntryRoute::OnHost(Canonical(GetHomeDirectory()));
}

CEntryRoute RouteToRunningProgram() {
  // The path stays the same while the process lives, whatever comes to stand at its end.
  static const fs::path program = FindRunningProgram();
  return CEntryRoute::OnHost(program);
}

}  // namespace harbix::os
