#pragma once

#include "engine/streams/ftp_stream.h"
#include "engine/streams/mode_z_buffer.h"

namespace harbix {

enum TransferMode : uint32_t {
  FTP_MODE_STREAM = 0,
  FTP_MODE_Z = 3,
};

/// A stream that, in MODE Z, deflates what it sends and inflates what it receives. The counts that
/// `Send` and `Receive` return are then those of the plain bytes.
class CFtpDataStream : public CFtpStream {
 public:
  using CFtpStream::CFtpStream;

  /// The session's; MODE Z needs one.
  void SetModeZBuffer(CModeZBuffer* buffer) { mode_z_ = buffer; }

  /// Every transfer begins in stream mode.
  void SetMode(TransferMode mode) { mode_ = mode; }

  bool Flush(bool final) override;

  /// How much MODE Z has saved in this transfer, from 0 to 100.
  int CompressionPercent() const;

 protected:
  void Reset() override;
  size_t Send(Bytes data) override;
  size_t Receive(MutableBytes buffer) override;

  /// False while a compressed stream has been begun by the peer and not brought to its end.
  bool IsInputComplete() const;

 private:
  size_t SendCompressed();

  TransferMode mode_ = FTP_MODE_STREAM;
  CModeZBuffer* mode_z_ = nullptr;
};

}  // namespace harbix
