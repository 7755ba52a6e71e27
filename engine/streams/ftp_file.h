#pragma once

#include <optional>
#include <string>

#include "foundation/util/file_ex.h"

namespace harbix {

/// A file that, opened as text, reads every lone LF as CR LF. Nothing is converted when writing,
/// and the file's position always lies right behind what has been delivered.
class CFtpFile : public CFileEx {
 public:
  struct Line {
    size_t size = 0;
    bool complete = false;  ///< It ends with a line end, not with the buffer or the file.
  };

  CFtpFile() = default;
  explicit CFtpFile(FileHandle handle) : CFileEx(std::move(handle)) {}

  /// Opens the file or throws `CFileException`.
  CFtpFile(CStringView path, const OpenMode& mode) : CFileEx(path, mode), mode_(mode) {}

  bool Open(CStringView path, const OpenMode& mode, std::error_code* error = nullptr) override;
  size_t Read(MutableBytes buffer) override;
  void Write(Bytes data) override;
  uint64_t Seek(int64_t offset, SeekOrigin origin) override;
  void Close() override;

  /// Reads up to and including the next line end, which arrives as CR LF in any mode.
  Line ReadLine(MutableBytes buffer) { return ReadText(buffer, true); }

  /// The next line without its end, or its next `max_size` bytes. Nothing at the end of the file.
  std::optional<std::string> ReadString(size_t max_size);

  bool IsText() const { return mode_.text; }
  bool IsWritable() const { return mode_.access != Access::Read; }

 private:
  Line ReadText(MutableBytes buffer, bool one_line);
  void ResetTextState();

  OpenMode mode_;
  bool after_cr_ = false;
};

}  // namespace harbix
