#include "platform/app_manager/package.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "platform/core/host_io.h"
#include "platform/core/location.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view FILES_HEADING = "[Files]";
constexpr char COMMENT_MARK = ';';

PackageFile ReadPackageFile(const fs::path& path) try {
  const Location location = LocateOnHost(path);
  if (!FindEntry(location) && fs::exists(fs::symlink_status(path))) {
    throw CPackageException(fmt::format("\"{}\" is a link or a special file.", path.native()));
  }
  const CDescriptor file = OpenAt(location, O_RDONLY);
  const EntryStatus status = GetStatus(file);
  std::vector<uint8_t> contents(status.size);
  if (status.folder) ThrowFileError(EISDIR);
  if (ReadFully(file.Get(), contents) != status.size) ThrowFileError(EIO);
  return {.name = location.name,
          .contents = std::move(contents),
          .executable = (status.permissions & S_IXUSR) != 0};
} catch (const std::system_error& failure) {
  throw CPackageException(
      fmt::format("Cannot read \"{}\": {}.", path.native(), failure.code().message()));
}

std::string Trim(const std::string& line) {
  constexpr std::string_view BLANKS = " \t\r";
  const size_t start = line.find_first_not_of(BLANKS);
  if (start == std::string::npos) return {};
  return line.substr(start, line.find_last_not_of(BLANKS) + 1 - start);
}

/// Both the host's separator and the device's would lead into another folder.
bool IsPlainFileName(std::string_view name) {
  constexpr std::string_view SPECIAL("/\\\0", 3);
  return name != "." && name != ".." && name.find_first_of(SPECIAL) == std::string_view::npos;
}

/// Why a line cannot follow the names read so far; empty if it can.
std::string_view FindFault(const std::string& line, const std::vector<std::string>& names) {
  if (line.starts_with('[')) return "is an unexpected heading";
  if (!IsPlainFileName(line)) return "names no file in the package's own folder";
  if (std::ranges::count(names, line) > 0) return "repeats a name";
  return {};
}

std::vector<std::string> ParseDescription(const PackageFile& description) {
  std::istringstream text{std::string(AsChars(description.contents))};
  std::vector<std::string> names;
  bool heading_seen = false;
  std::string line;
  for (int number = 1; std::getline(text, line); ++number) {
    line = Trim(line);
    if (line.empty() || line.starts_with(COMMENT_MARK)) continue;
    if (!heading_seen && line == FILES_HEADING) {
      heading_seen = true;
      continue;
    }
    const std::string_view fault =
        heading_seen ? FindFault(line, names) : "stands before the [Files] heading";
    if (!fault.empty()) {
      throw CPackageException(fmt::format("Line {} of {} {}.", number, description.name, fault));
    }
    names.push_back(line);
  }
  if (names.empty()) throw CPackageException(fmt::format("{} lists no files.", description.name));
  return names;
}

}  // namespace

Package LoadPackage(const fs::path& description) {
  Package package;
  for (const std::string& name : ParseDescription(ReadPackageFile(description))) {
    package.push_back(ReadPackageFile(description.parent_path() / name));
  }
  return package;
}

}  // namespace harbix::os
