/*
 * Compresses and inflates transfers through zlib, with the FIFO buffer on the compressed side:
 * deflate writes into its free space, and inflate reads what it holds. Init sets up both streams,
 * Reset readies them between transfers, and Check turns each result into the finished_ flag or an
 * exception.
 */
#include "engine/streams/mode_z_buffer.h"

#include <algorithm>

#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr int MIN_WINDOW_BITS = 9;

void SetAreas(z_stream& stream, Bytes input, MutableBytes output) {
  stream.next_in = input.data();
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = output.data();
  stream.avail_out = static_cast<uInt>(output.size());
}

}  // namespace

bool CModeZBuffer::Init(size_t size, const DeflateSettings& settings) {
  End();
  Alloc(size);
  SetLevel(settings.level);
  // The client chooses its own window, so ours for inflating is the largest.
  ready_ =
      size > 0 && inflateInit2(&inflater_, MAX_WBITS) == Z_OK &&
      deflateInit2(&deflater_, level_, Z_DEFLATED,
                   std::clamp(settings.window_bits, MIN_WINDOW_BITS, MAX_WBITS),
                   std::clamp(settings.memory_level, 1, MAX_MEM_LEVEL), Z_DEFAULT_STRATEGY) == Z_OK;
  // deflateInit2 may fail after inflateInit2 has taken memory, which End gives back.
  if (!ready_) End();
  return ready_;
}

void CModeZBuffer::End() {
  // The library passes over a stream that was never set up.
  inflateEnd(&inflater_);
  deflateEnd(&deflater_);
  ready_ = used_ = finished_ = false;
  // Named with its class, because this class's own Free calls End and the two would recurse
  // without end.
  CFifoBuffer::Free();
}

void CModeZBuffer::Reset() {
  CFifoBuffer::Reset();
  if (!ready_) return;
  if (used_) {
    inflateReset(&inflater_);
    deflateReset(&deflater_);
  }
  used_ = finished_ = false;
  SetAreas(deflater_, {}, {});
  // A level set during a transfer takes effect here, where the reset has left no input that
  // deflateParams would have to compress at the old one.
  deflateParams(&deflater_, level_, Z_DEFAULT_STRATEGY);
}

void CModeZBuffer::SetLevel(int level) {
  level_ = std::clamp(level, Z_NO_COMPRESSION, Z_BEST_COMPRESSION);
}

size_t CModeZBuffer::Compress(Bytes data) {
  return Deflate(data, Z_NO_FLUSH);
}

bool CModeZBuffer::Finish() {
  // One call may not be enough: after false, the caller must make room in the buffer and call
  // again, with no Compress in between.
  Deflate({}, Z_FINISH);
  return finished_;
}

size_t CModeZBuffer::Decompress(MutableBytes output) {
  if (finished_) return 0;
  SetAreas(inflater_, GetFilled(), output);
  Check(inflate(&inflater_, Z_SYNC_FLUSH));
  Consume(GetFill() - inflater_.avail_in);
  return output.size() - inflater_.avail_out;
}

size_t CModeZBuffer::Deflate(Bytes data, int flush) {
  if (finished_) return 0;
  SetAreas(deflater_, data, GetFreeSpace());
  Check(deflate(&deflater_, flush));
  Commit(GetRoom() - deflater_.avail_out);
  return data.size() - deflater_.avail_in;
}

void CModeZBuffer::Check(int result) {
  // Set even when the call failed, so that the next Reset clears the broken stream.
  used_ = true;
  finished_ = result == Z_STREAM_END;
  // Z_BUF_ERROR only says that there was no input, or no room.
  if (result != Z_OK && result != Z_BUF_ERROR && !finished_) throw CUserException(zError(result));
}

}  // namespace harbix
