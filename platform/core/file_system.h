#pragma once

// The device's directories and what they hold.
//
// An entry directly in the device's root may be a link to a host folder: a storage card. Deeper
// down, links, pipes and device nodes do not exist: they are never found, followed or replaced.
// Neither does an entry with a "\" in its host name, since no device path could name it.
//
// Paths may be relative (to the root) and may end with a separator. One with a component that is
// "." or "..", or that holds "/" or NUL, names nothing. Nothing is made, removed or renamed in a
// read-only directory.

#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/file_facts.h"
#include "platform/core/text.h"

namespace harbix {

/// Walks the entries that match a path whose last component may hold `*` and `?`. "*.*" matches
/// every name; "." and ".." are never found. A name without wildcards is looked up, not searched
/// for. One thread at a time.
///
/// `Step` reads a bounded part of the directory, whatever matches in it, so that a thread that
/// serves others can walk a folder of any size a step per event; `Next` is for callers that may
/// wait for the whole of it.
class CDirectorySearch {
 public:
  /// How many directory entries one `Step` reads at most, matching or not.
  static constexpr int ENTRIES_PER_STEP = 64;

  /// Opens the directory and reads none of it yet. A directory that is missing or unreadable gives
  /// a search that finds nothing.
  explicit CDirectorySearch(CStringView pattern);
  ~CDirectorySearch();

  /// The next entry that matches, however much of the directory that takes; nothing at the end.
  /// Throws `CFileException` when the directory cannot be read to its end; never at the first call.
  std::optional<DirectoryEntry> Next();

  /// The first entry that matches among the next `ENTRIES_PER_STEP`. Nothing when none did, or
  /// when the directory has been read: `IsOver` tells the two apart. Throws `CFileException` when
  /// the directory cannot be read.
  std::optional<DirectoryEntry> Step();

  /// Whether nothing is left to read.
  bool IsOver() const;

  /// Why a directory that may well exist could not be read. No error for one that does not exist.
  std::error_code GetError() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

namespace os {

/// Nothing when there is no such entry. Wildcards are ordinary characters here.
std::optional<uint32_t> GetAttributes(CStringView path);

/// Sets the last write and access times and the read-only attribute; the host keeps the creation
/// time to itself. Throws `CFileException`.
void SetTimesAndAttributes(CStringView path, const FileTimes& times, uint32_t attributes);

bool MakeDirectory(CStringView path);

/// Fails for a directory that is read-only or not empty, and for a storage card.
bool RemoveDirectory(CStringView path);

/// Fails for a file that is read-only or open in this process.
bool RemoveFile(CStringView path);

/// Renames a file or directory. Fails when the target exists or the file is open in this process.
bool MoveEntry(CStringView source, CStringView target);

/// The device path of the system's core library, "\Windows\coredll.dll", or nothing when the
/// device has no such folder.
std::optional<CString> LocateCoreLibrary();

}  // namespace os
}  // namespace harbix
