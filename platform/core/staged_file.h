#pragma once

#include <memory>

#include "platform/core/bytes.h"
#include "platform/core/text.h"

namespace harbix {

enum class Visibility { Everyone, OwnerOnly };

/// New contents for a device file, written out beside it and ready to take its place in one step.
/// Until `Commit` the old file is untouched, and an object dropped without it leaves no trace.
/// Stage several files before committing the first, and they change together or not at all.
class CStagedFile {
 public:
  /// Throws `CFileException` when the contents cannot be stored, or when `path` names something
  /// that may not be replaced: a directory, a link, a file that is read-only or open.
  CStagedFile(CStringView path, Bytes contents, Visibility visibility);
  ~CStagedFile();

  /// Throws `CFileException`.
  void Commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace harbix
