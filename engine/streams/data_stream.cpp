/*
 * Puts compression between the callers of Send and Receive and the socket below. In MODE Z both go
 * through the session's buffer, which must be set before that mode is used; in stream mode they
 * pass straight to the base. The socket knows nothing of the bytes held in that buffer, so the
 * code here asks for further events itself.
 */
#include "engine/streams/data_stream.h"

#include "platform/core/exception.h"

namespace harbix {
namespace {

/// A peer can send compressed data without end that inflates to nothing.
constexpr int MAX_READS_PER_RECEIVE = 16;

}  // namespace

bool CFtpDataStream::Flush(bool final) {
  if (mode_ == FTP_MODE_Z) {
    const bool finished = !final || mode_z_->Finish();
    SendCompressed();
    // While compressed bytes still wait here, the caller has to flush again; the base is asked
    // only once they are gone.
    if (!finished || mode_z_->GetFill() > 0) return false;
  }
  return CFtpStream::Flush(final);
}

int CFtpDataStream::CompressionPercent() const {
  if (mode_ != FTP_MODE_Z) return 0;
  // The added 1 keeps the divisor above zero. For 1000 plain and 300 compressed bytes, 100 * 150 /
  // 501 is 29, so 71 percent was saved.
  const uint64_t kept =
      100 * (mode_z_->GetCompressedTotal() / 2) / (mode_z_->GetPlainTotal() / 2 + 1);
  return kept < 100 ? static_cast<int>(100 - kept) : 0;
}

void CFtpDataStream::Reset() {
  CFtpStream::Reset();
  SetMode(FTP_MODE_STREAM);
  if (mode_z_ != nullptr) mode_z_->Reset();
}

size_t CFtpDataStream::Send(Bytes data) {
  if (mode_ != FTP_MODE_Z) return CFtpStream::Send(data);

  size_t taken = 0;
  while (taken < data.size()) {
    taken += mode_z_->Compress(data.subspan(taken));
    if (SendCompressed() == 0) break;
  }
  // The compressor may keep all that it took, and then the socket has seen no progress.
  if (taken > 0) GetSocket()->ResumeSend();
  return taken;
}

size_t CFtpDataStream::Receive(MutableBytes buffer) {
  if (mode_ != FTP_MODE_Z) return CFtpStream::Receive(buffer);

  size_t produced = 0;
  for (int reads = 0;; ++reads) {
    produced += mode_z_->Decompress(buffer.subspan(produced));
    if (produced == buffer.size()) {
      GetSocket()->ResumeReceive();  // The decompressor may hold more, unknown to the socket.
      break;
    }
    if (mode_z_->IsFinished() && mode_z_->GetFill() > 0) {
      throw CUserException("data behind the end of the compressed stream");
    }
    // The check comes after decompressing, so what the sixteenth and last read brought is still
    // inflated before the loop ends.
    if (reads == MAX_READS_PER_RECEIVE) break;
    const size_t count = CFtpStream::Receive(mode_z_->GetFreeSpace());
    if (count == 0) break;
    mode_z_->Commit(count);
  }
  return produced;
}

bool CFtpDataStream::IsInputComplete() const {
  return mode_ != FTP_MODE_Z || mode_z_->IsFinished() || GetBytesReceived() == 0;
}

size_t CFtpDataStream::SendCompressed() {
  const size_t count = CFtpStream::Send(mode_z_->GetFilled());
  mode_z_->Consume(count);
  return count;
}

}  // namespace harbix
