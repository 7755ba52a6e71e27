#include <dirent.h>

#include <algorithm>
#include <utility>

#include "platform/core/file_system.h"
#include "platform/core/host_io.h"
#include "platform/core/location.h"

namespace harbix {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

/// How many code units the character at `position` takes.
size_t CharacterLength(CStringView text, size_t position) {
  constexpr char16_t SURROGATE_MASK = 0xFC00;
  constexpr char16_t HIGH_SURROGATE = 0xD800;
  return (text[position] & SURROGATE_MASK) == HIGH_SURROGATE ? 2 : 1;
}

/// After a mismatch only the latest star takes more: whatever an earlier one could take, it can.
bool Matches(CStringView pattern, CStringView name) {
  size_t in_pattern = 0;
  size_t in_name = 0;
  size_t after_star = 0;  // 0 until there was a star.
  size_t star_end = 0;
  while (in_name < name.size()) {
    const char16_t wanted = in_pattern < pattern.size() ? pattern[in_pattern++] : u'\0';
    if (wanted == u'*') {
      after_star = in_pattern;
      star_end = in_name;
    } else if (wanted == u'?') {
      in_name += CharacterLength(name, in_name);
    } else if (wanted == name[in_name]) {
      ++in_name;
    } else if (after_star != 0) {
      star_end += CharacterLength(name, star_end);
      in_name = star_end;
      in_pattern = after_star;
    } else {
      return false;
    }
  }
  return pattern.find_first_not_of(u'*', in_pattern) == CStringView::npos;
}

/// No device path could name an entry with a separator in its name, so there is no such entry.
bool IsDeviceName(CStringView name) {
  return name != u"." && name != u".." && name.find(PATH_SEPARATOR) == CStringView::npos;
}

bool MeansNoSuchDirectory(std::error_code error) {
  constexpr int ABSENCES[] = {ENOENT, ENOTDIR, ELOOP, EINVAL, ENAMETOOLONG};
  return std::ranges::count(ABSENCES, error.value()) > 0;
}

DirectoryEntry MakeEntry(CString name, const os::EntryStatus& status) {
  return {std::move(name), status.GetAttributes(), status.folder ? 0 : status.size, status.times};
}

}  // namespace

struct CDirectorySearch::State {
  void Start(const os::Location& location);
  std::optional<DirectoryEntry> ReadEntry() const;

  CString pattern;
  bool top_level = false;
  std::unique_ptr<DIR, DirectoryCloser> directory;  ///< Null when there is nothing to walk.
  std::optional<DirectoryEntry> first;
  std::error_code error;
};

void CDirectorySearch::State::Start(const os::Location& location) {
  pattern = location.name == "*.*" ? u"*" : FromCodePage(location.name);
  if (pattern.find_first_of(u"*?") == CString::npos) {
    const auto status = os::FindEntry(location);
    if (status && IsDeviceName(pattern)) first = MakeEntry(pattern, *status);
    return;
  }

  os::CDescriptor folder = os::OpenFolderOf(location);
  directory.reset(fdopendir(folder.Get()));
  if (!directory) os::ThrowFileError(errno);
  folder.Release();
  top_level = location.top_level;
  first = ReadEntry();
}

std::optional<DirectoryEntry> CDirectorySearch::State::ReadEntry() const {
  while (directory) {
    errno = 0;
    const dirent* host = readdir(directory.get());
    if (host == nullptr && errno != 0) os::ThrowFileError(errno);
    if (host == nullptr) break;

    CString name = FromCodePage(host->d_name);
    if (!IsDeviceName(name) || !Matches(pattern, name)) continue;
    if (const auto status = os::FindEntry(dirfd(directory.get()), host->d_name, top_level)) {
      return MakeEntry(std::move(name), *status);
    }
  }
  return std::nullopt;
}

CDirectorySearch::CDirectorySearch(CStringView pattern) : state_(std::make_unique<State>()) {
  std::error_code error;
  if (os::Attempt([&] { state_->Start(os::Locate(pattern)); }, &error)) return;
  state_->directory.reset();
  if (!MeansNoSuchDirectory(error)) state_->error = error;
}

CDirectorySearch::~CDirectorySearch() = default;

std::optional<DirectoryEntry> CDirectorySearch::Next() {
  return state_->first ? std::exchange(state_->first, std::nullopt) : state_->ReadEntry();
}

std::error_code CDirectorySearch::GetError() const {
  return state_->error;
}

}  // namespace harbix
