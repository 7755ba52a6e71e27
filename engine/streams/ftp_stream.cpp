/*
 * Moves bytes between a socket and the engine's buffers, and counts what the socket took or gave.
 * Derived streams may override Send and Receive, and the buffer helpers go through these, so a
 * conversion applies to them too. A buffer advances only by the count that moved, so the rest
 * waits for the next call.
 */
#include "engine/streams/ftp_stream.h"

#include "platform/core/exception.h"

namespace harbix {

void CFtpStream::Begin() {
  Reset();
  bytes_sent_ = 0;
  bytes_received_ = 0;
  // Has to follow Reset, which puts the state back to open.
  state_ = FTP_STREAM_ACTIVE;
}

void CFtpStream::Shutdown() {
  if (socket_ != nullptr) socket_->ShutDown();
  AddState(FTP_STREAM_SHUT);
}

bool CFtpStream::Flush(bool /*final*/) {
  if (socket_ == nullptr || !socket_->IsOpen()) return true;
  socket_->SetSendNotify(true);
  return socket_->IsFlushed();
}

size_t CFtpStream::Send(Bytes data) {
  if (data.empty()) return 0;
  const int count = socket_->Send(data);
  if (count == SOCKET_FAILED) throw CUserException("sending failed");
  if (count == 0) socket_->SetSendNotify(true);
  bytes_sent_ += count;
  return count;
}

size_t CFtpStream::Receive(MutableBytes buffer) {
  const int count = socket_->Receive(buffer);
  if (count == SOCKET_FAILED) throw CUserException("receiving failed");
  bytes_received_ += count;
  return count;
}

size_t CFtpStream::SendBuffer(CFifoBuffer& buffer) {
  const size_t count = Send(buffer.GetFilled());
  buffer.Consume(count);
  return count;
}

size_t CFtpStream::ReceiveIntoBuffer(CFifoBuffer& buffer) {
  const size_t count = Receive(buffer.GetFreeSpace());
  buffer.Commit(count);
  return count;
}

bool CFtpStream::Drain(CFifoBuffer& buffer) {
  SendBuffer(buffer);
  return buffer.GetFill() == 0;
}

}  // namespace harbix
