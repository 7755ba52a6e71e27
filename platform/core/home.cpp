#include "platform/core/home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/format.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

constexpr CStringView PERSONAL_FOLDER = u"My Documents";
constexpr CStringView SYSTEM_FOLDER = u"Windows";
constexpr CStringView PROGRAMS_FOLDER = u"Program Files";
constexpr CStringView PRODUCT_FOLDER = u"Tarvel FTP";

/// A variable that is empty counts as not set.
std::optional<fs::path> GetPathVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

fs::path GetUserDirectory() {
  if (const auto directory = GetPathVariable("HOME")) return *directory;
  const passwd* user = getpwuid(geteuid());
  return user != nullptr ? user->pw_dir : "/";
}

std::error_code CheckWritable(const fs::path& folder) {
  if (access(folder.c_str(), W_OK) != 0) return {errno, std::generic_category()};
  std::error_code error;
  if ((fs::status(folder, error).permissions() & fs::perms::owner_write) == fs::perms::none) {
    return std::make_error_code(std::errc::permission_denied);
  }
  return error;
}

}  // namespace

fs::path GetHomeDirectory() {
  if (const auto home = GetPathVariable("HARBIX_HOME")) return *home;
  if (const auto data = GetPathVariable("XDG_DATA_HOME")) return *data / "harbix";
  return GetUserDirectory() / ".local/share/harbix";
}

fs::path GetDeviceDirectory() {
  return GetHomeDirectory() / "device";
}

std::error_code PrepareHome() {
  const fs::path device = GetDeviceDirectory();
  for (const fs::path& folder :
       {device / ToCodePage(PERSONAL_FOLDER), device / ToCodePage(SYSTEM_FOLDER),
        device / ToCodePage(PROGRAMS_FOLDER) / ToCodePage(PRODUCT_FOLDER)}) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return error;
  }
  return CheckWritable(GetHomeDirectory());
}

CString GetPersonalFolder() {
  return Format("\\{}", PERSONAL_FOLDER);
}

CString GetSystemFolder() {
  return Format("\\{}", SYSTEM_FOLDER);
}

CString GetProgramFolder() {
  return Format("\\{}\\{}\\", PROGRAMS_FOLDER, PRODUCT_FOLDER);
}

}  // namespace harbix::os
