#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/vfs/share_point_finder.h"

namespace harbix {

/// Which of the names that STOU gives, 00000 to 65534, a folder holds. It reads the folder in
/// bounded steps, so that a folder full of names, numbered or not, costs many short events instead
/// of one long one; what it has found is true when it looked, and STOU still looks up the name that
/// it takes.
///
/// Owned by the session that runs the STOU, on the user-interface thread. The user must outlive it.
class CNumberedNames {
 public:
  static constexpr int COUNT = 65535;

  /// `folder` is a virtual directory path, with its separator at the end. Nothing is read yet.
  CNumberedNames(const CSessionUser* user, CStringView folder);

  /// Takes up to `steps` steps of the search, each of which reads a bounded number of entries and
  /// finds at most one name, and says whether the whole folder has been read. It stops at a step
  /// that found nothing. Throws `CFileException` when the folder cannot be read to its end.
  bool Read(int steps);

  /// The lowest number from `first` on that no entry had, or nothing when every one had.
  std::optional<int> FindFree(int first) const;

 private:
  void Note(CStringView name);

  static constexpr int WORD_BITS = 64;

  CSharePointFinder finder_;
  std::array<uint64_t, (COUNT + WORD_BITS - 1) / WORD_BITS> taken_{};
};

/// The name for a number, such as "00042".
CString FormatNumberedName(int number);

}  // namespace harbix
