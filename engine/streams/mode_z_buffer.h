#pragma once

#include <zlib.h>

#include "engine/settings/setting_readers.h"
#include "foundation/util/fifo_buffer.h"

namespace harbix {

/// One session's compressor and decompressor. The buffer holds compressed bytes on their way to the
/// socket or from it; a session runs one transfer at a time, so one buffer serves both directions.
///
/// User-interface thread only. Corrupt input, and any use before `Init`, throws `CUserException`.
class CModeZBuffer : public CFifoBuffer {
 public:
  CModeZBuffer() = default;
  CModeZBuffer(const CModeZBuffer&) = delete;
  CModeZBuffer& operator=(const CModeZBuffer&) = delete;
  ~CModeZBuffer() override { End(); }

  /// Settings out of range are brought into it.
  bool Init(size_t size, const DeflateSettings& settings);
  void End();
  void Free() override { End(); }

  /// Starts fresh streams for the next transfer.
  void Reset() override;

  /// From the next `Reset` on: a stream that is under way keeps its level.
  void SetLevel(int level);

  /// Compresses into the free space, and returns how much of `data` it took.
  size_t Compress(Bytes data);

  /// Ends the compressed stream. False until there was room for all of that.
  bool Finish();

  /// Inflates what is held, and returns how much of `output` it filled.
  size_t Decompress(MutableBytes output);

  /// Whether the end of the compressed stream has been produced, or read.
  bool IsFinished() const { return finished_; }

  /// The totals of the running transfer.
  uint64_t GetCompressedTotal() const { return inflater_.total_in + deflater_.total_out; }
  uint64_t GetPlainTotal() const { return inflater_.total_out + deflater_.total_in; }

 private:
  size_t Deflate(Bytes data, int flush);
  void Check(int result);

  z_stream deflater_{};
  z_stream inflater_{};
  int level_ = 0;
  bool ready_ = false;
  bool used_ = false;
  bool finished_ = false;
};

}  // namespace harbix
