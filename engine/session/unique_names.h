#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/vfs/share_point_finder.h"

namespace harbix {

/// Which of the names that STOU gives, 00000 to 65534, a folder holds. It reads the folder a few
/// entries at a time, so that a folder full of them costs many short steps instead of one long one;
/// what it has found is true when it looked, and STOU still looks up the name that it takes.
///
/// Owned by the session that runs the STOU, on the user-interface thread. The user must outlive it.
class CNumberedNames {
 public:
  static constexpr int COUNT = 65535;

  /// `folder` is a virtual directory path, with its separator at the end.
  CNumberedNames(const CSessionUser* user, CStringView folder);

  /// Reads up to `count` more entries, and says whether the whole folder has been read. Throws
  /// `CFileException` when the folder cannot be read to its end.
  bool Read(int count);

  /// The lowest number from `first` on that no entry had, or nothing when every one had.
  std::optional<int> FindFree(int first) const;

 private:
  void Note(CStringView name);

  static constexpr int WORD_BITS = 64;

  CSharePointFinder finder_;
  bool more_;
  std::array<uint64_t, (COUNT + WORD_BITS - 1) / WORD_BITS> taken_{};
};

/// The name for a number, such as "00042".
CString FormatNumberedName(int number);

}  // namespace harbix
