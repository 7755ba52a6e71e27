#pragma once

#include <optional>

#include "engine/streams/data_stream.h"
#include "engine/streams/ftp_file.h"
#include "engine/streams/md5.h"

namespace harbix {

enum class Digest { None, Md5 };

/// Moves a file to or from a data connection, one bounded chunk at a time.
///
/// A file error is recorded as `FTP_STREAM_FILE_ERROR` and reported by the result; only `Skip`
/// passes the `CFileException` on. Reading a file that another opener has changed since `Open` is
/// such an error too, because what was read of it may belong to no version of the file, and so is
/// an end before the length that the file had at `Open`.
class CFtpFileStream : public CFtpDataStream {
 public:
  using CFtpDataStream::CFtpDataStream;

  /// Once, before the first use.
  void AllocBuffer(size_t size);

  /// Begins a transfer of the file at a device path.
  bool Open(CStringView path, const OpenMode& mode, Digest digest = Digest::None);
  void Close();

  /// Has the open file's contents replaced by the upload, though only once its first byte has
  /// arrived, or once it has ended whole. An upload that never gets its data leaves them be.
  void ReplaceContents();

  bool Seek(uint64_t offset);
  std::optional<uint64_t> GetFileLength();

  /// Reads over at most `max_size` bytes, as a download would deliver them; 0 at the file's end.
  size_t Skip(size_t max_size);

  /// One step of a download. False when it is over: delivered, or failed.
  bool SendChunk();

  /// One step of an upload. False when the file cannot take more.
  bool ReceiveChunk();

  /// After the connection has ended, in order or not: stores what was still held back, and closes
  /// the file. True when the file is known to hold all that the peer sent.
  bool FinishUpload(bool ended_in_order);

  bool Flush(bool final) override;

  /// Where the transfer stands. In a text file it counts converted bytes.
  uint64_t GetPosition() const { return position_; }
  bool IsTextFile() const { return file_.IsOpen() && file_.IsText(); }

  /// Of everything that was read or written, once the file is closed. It outlasts `Abort`.
  CString GetDigest() const { return Md5ToHex(md5_); }

 protected:
  void Reset() override;

 private:
  size_t ReadFromFile(size_t max_size);
  /// Whether the end that a read has just found is not the file's own.
  bool HasEndedEarly() const;
  void WriteToFile();
  void Account(Bytes bytes);
  size_t GetChunkLimit() const;
  void FailOnFile();
  void CutForReplacement();

  CFifoBuffer buffer_;
  CFtpFile file_;
  uint64_t position_ = 0;
  bool replace_pending_ = false;
  Digest digest_ = Digest::None;
  Md5Context md5_;
};

}  // namespace harbix
