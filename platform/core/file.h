#pragma once

#include <cstdint>
#include <memory>
#include <system_error>

#include "platform/core/bytes.h"
#include "platform/core/open_mode.h"
#include "platform/core/text.h"

namespace harbix {

enum class SeekOrigin { Begin, Current, End };

/// An open file of the host together with its claim in the process's sharing table.
class COpenFile;
struct OpenFileCloser {
  void operator()(COpenFile* file) const;
};
using FileHandle = std::unique_ptr<COpenFile, OpenFileCloser>;

/// A regular file of the device, unbuffered. One thread at a time.
///
/// `Open` reports failure by its result. Everything else throws `CFileException`, also when the
/// file is not open. The destructor closes silently: call `Close` to learn whether all was stored.
class CFile {
 public:
  CFile() = default;
  explicit CFile(FileHandle handle) : handle_(std::move(handle)) {}
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile() = default;

  /// Fails for anything but a regular file inside the device, for writing to a read-only file, and
  /// when `mode` clashes with another opener's. A refused file is never truncated.
  virtual bool Open(CStringView path, const OpenMode& mode, std::error_code* error = nullptr);

  /// Fills `buffer` as far as the file goes and returns the count; 0 is the end of the file.
  virtual size_t Read(MutableBytes buffer);

  /// Writes all of `data`.
  virtual void Write(Bytes data);

  /// Returns the new position, which may lie beyond the end.
  virtual uint64_t Seek(int64_t offset, SeekOrigin origin);

  /// Cuts the file, or lengthens it with zeros. The position stays where it was.
  void SetLength(uint64_t length);

  /// Whether another opener in this process has written to the file, cut or lengthened it since
  /// it was opened here, under whatever name. Renaming or deleting it changes none of its bytes.
  bool HasChangedElsewhere() const;

  /// Whether another opener in this process that has changed the file still has it open, so that
  /// what is there may be only as far as that change has got.
  bool IsBeingChangedElsewhere() const;

  /// Whether the file ends, where a read has just found its end, before the length that it had
  /// when it was opened here: some program, in this process or not, has cut it since. Never once
  /// this opener has changed the file itself. It costs a system call, so ask at the end only.
  bool IsCutShort() const;

  /// The file is closed afterwards even if this throws. Does nothing to a closed file.
  virtual void Close();

  bool IsOpen() const { return handle_ != nullptr; }

 private:
  FileHandle handle_;
};

namespace os {

/// Opens a device file by the rules of `CFile::Open`. Null on failure, with the reason in `error`.
FileHandle OpenFile(CStringView path, const OpenMode& mode, std::error_code* error = nullptr);

/// Opens the running program's own binary for reading. Null on failure.
FileHandle OpenProgramFile();

}  // namespace os
}  // namespace harbix
