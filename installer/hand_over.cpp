#include "installer/hand_over.h"

#include <algorithm>
#include <filesystem>

#include "platform/app_manager/registration.h"
#include "platform/core/registry.h"
#include "platform/ui/shell_open.h"

namespace harbix {
namespace {

namespace fs = std::filesystem;

constexpr const char* DESCRIPTION_NAME = "TarvelFTP.inf";
constexpr size_t MAX_PATH_BYTES = 259;

constexpr CStringView NO_MANAGER = u"VornFTP Server requires ActiveSync to be installed!";
constexpr CStringView BROKEN_MANAGER = u"CEAppMgr is not correctly installed!";
constexpr CStringView NO_DIRECTORY = u"Setup error!";

std::optional<fs::path> GetManagerPath(const RegistryValues& values) {
  const auto unnamed = std::ranges::find(values, CString(), &RegistryValue::name);
  if (unnamed == values.end()) return std::nullopt;
  const std::string path = ToCodePage(unnamed->text);
  if (path.size() > MAX_PATH_BYTES) return std::nullopt;
  return path.substr(0, path.find('\0'));
}

std::optional<fs::path> GetCurrentDirectory() {
  std::error_code error;
  fs::path directory = fs::current_path(error);
  if (error || directory.native().size() > MAX_PATH_BYTES) return std::nullopt;
  return directory;
}

}  // namespace

std::optional<CStringView> HandOverPackage() {
  const auto values = os::ReadRegistryKey(os::APP_MANAGER_KEY);
  if (!values) return NO_MANAGER;
  const auto manager = GetManagerPath(*values);
  if (!manager) return BROKEN_MANAGER;
  const auto directory = GetCurrentDirectory();
  if (!directory) return NO_DIRECTORY;

  // The path is one entry of an argument list, which keeps it whole as quotes would. A manager
  // that cannot be started is the shell's to report, and a missing package the manager's.
  ShellOpen(*manager, {*directory / DESCRIPTION_NAME});
  return std::nullopt;
}

}  // namespace harbix
