#include <dirent.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/file_system.h"
#include "platform/core/host_io.h"
#include "platform/core/location.h"

namespace harbix {
namespace {

/// What one read of the folder asks of the host. The host's cost grows with the entries that it
/// returns, and this holds few more of them than a step takes.
constexpr size_t READ_BLOCK_SIZE = 2048;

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
  std::optional<DirectoryEntry> ReadEntries(int limit);
  const dirent64* ReadHostEntry();
  bool IsOver() const { return !first && !folder; }

  CString pattern;
  bool top_level = false;
  bool has_read = false;
  os::CDescriptor folder;               ///< Empty once nothing is left to read.
  std::optional<DirectoryEntry> first;  ///< What a look-up found, until it is taken.
  std::error_code error;
  alignas(dirent64) std::array<char, READ_BLOCK_SIZE> block;
  size_t block_used = 0;
  size_t block_filled = 0;
};

void CDirectorySearch::State::Start(const os::Location& location) {
  pattern = location.name == "*.*" ? u"*" : FromCodePage(location.name);
  if (pattern.find_first_of(u"*?") == CString::npos) {
    const auto status = os::FindEntry(location);
    if (status && IsDeviceName(pattern)) first = MakeEntry(pattern, *status);
    return;
  }
  folder = os::OpenFolderOf(location);
  top_level = location.top_level;
}

/// Nothing at the end of the folder, which is then closed.
const dirent64* CDirectorySearch::State::ReadHostEntry() {
  if (block_used == block_filled) {
    const ssize_t count = getdents64(folder.Get(), block.data(), block.size());
    if (count <= 0) {
      const int failure = count < 0 ? errno : 0;
      folder.Close();
      if (failure != 0) os::ThrowFileError(failure);
      return nullptr;
    }
    block_used = 0;
    block_filled = static_cast<size_t>(count);
  }
  const auto* host = reinterpret_cast<const dirent64*>(block.data() + block_used);
  block_used += host->d_reclen;
  return host;
}

std::optional<DirectoryEntry> CDirectorySearch::State::ReadEntries(int limit) {
  if (first) return std::exchange(first, std::nullopt);
  has_read = true;
  for (int count = 0; folder && count < limit; ++count) {
    const dirent64* host = ReadHostEntry();
    if (host == nullptr) break;

    CString name = FromCodePage(host->d_name);
    if (!IsDeviceName(name) || !Matches(pattern, name)) continue;
    if (const auto status = os::FindEntry(folder.Get(), host->d_name, top_level)) {
      return MakeEntry(std::move(name), *status);
    }
  }
  return std::nullopt;
}

CDirectorySearch::CDirectorySearch(CStringView pattern) : state_(std::make_unique<State>()) {
  std::error_code error;
  if (os::Attempt([&] { state_->Start(os::Locate(pattern)); }, &error)) return;
  state_->folder.Close();
  if (!MeansNoSuchDirectory(error)) state_->error = error;
}

CDirectorySearch::~CDirectorySearch() = default;

std::optional<DirectoryEntry> CDirectorySearch::Next() {
  std::optional<DirectoryEntry> entry;
  const auto read_on = [&] {
    while (!(entry = state_->ReadEntries(ENTRIES_PER_STEP)) && !state_->IsOver()) {
    }
  };
  if (state_->has_read) {
    read_on();
    return entry;
  }
  std::error_code error;
  if (!os::Attempt(read_on, &error) && !MeansNoSuchDirectory(error)) state_->error = error;
  return entry;
}

std::optional<DirectoryEntry> CDirectorySearch::Step() {
  return state_->ReadEntries(ENTRIES_PER_STEP);
}

bool CDirectorySearch::IsOver() const {
  return state_->IsOver();
}

std::error_code CDirectorySearch::GetError() const {
  return state_->error;
}

}  // namespace harbix
