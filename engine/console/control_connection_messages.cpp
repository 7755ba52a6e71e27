// How messages cross a console's connection, and what the engine's end does with them.

#include "engine/console/control_connection.h"
#include "engine/console/frame.h"
#include "engine/settings/setting_keys.h"
#include "engine/throttle/throttle_socket_engine.h"
#include "platform/core/exception.h"
#include "platform/core/password.h"

namespace harbix {

bool CFtpControlConnection::CanSend() const {
  return !connecting_ && GetConsoleSocket().IsOpen() && output_.GetFill() == 0;
}

bool CFtpControlConnection::SendMsg(MessageType type, CFtpMsgObject& message) {
  if (!CanSend()) return false;
  const auto frame_size = WriteFrame(output_.GetFreeSpace(), type, message);
  if (!frame_size) return false;
  output_.Commit(*frame_size);
  SendPending();
  return true;
}

void CFtpControlConnection::OnSend(CFtpSocket* socket) {
  CFtpConnection::OnSend(socket);
  if (socket == GetSecondarySocket()) SendPending();
}

void CFtpControlConnection::SendPending() {
  CFtpSocket& socket = GetConsoleSocket();
  if (output_.GetFill() > 0) {
    const int count = socket.Send(output_.GetFilled());
    if (count == SOCKET_FAILED) return socket.Close();
    output_.Consume(count);
  }
  // Brings the rest on its way or, once a tick, lets a subclass try what it could not send before.
  socket.SetSendNotify(true);
}

bool CFtpControlConnection::HasMessage() const {
  const auto header = ReadFrameHeader(input_.GetFilled());
  return header && header->GetFrameSize() <= input_.GetFill();
}

uint8_t CFtpControlConnection::PeekMsgType() const {
  const auto header = ReadFrameHeader(input_.GetFilled());
  return header && HasMessage() ? header->type : uint8_t{FTP_MSG_NONE};
}

bool CFtpControlConnection::ReceiveMsg(CFtpMsgObject& message) {
  const auto header = ReadFrameHeader(input_.GetFilled());
  if (!header || !HasMessage()) return false;
  if (!ReadFrame(input_.GetFilled().first(header->GetFrameSize()), message)) return false;
  input_.Consume(header->GetFrameSize());
  return true;
}

void CFtpControlConnection::OnReceive(CFtpSocket* socket) {
  CFtpConnection::OnReceive(socket);
  if (socket != GetSecondarySocket()) return;
  try {
    if (!ReceiveMore() || !TakeMessages()) socket->Close();
  } catch (const CException&) {
    socket->Close();
  }
}

bool CFtpControlConnection::ReceiveMore() {
  if (input_.GetRoom() == 0) {
    GetConsoleSocket().SetReceiveNotify(true);
    return true;
  }
  const int count = GetConsoleSocket().Receive(input_.GetFreeSpace());
  if (count == SOCKET_FAILED) return false;
  input_.Commit(count);
  return true;
}

bool CFtpControlConnection::TakeMessages() {
  // All of them now: the console may say no more, or have hung up already.
  while (engine_mode_ && HasMessage()) {
    const uint8_t type = PeekMsgType();
    const bool taken =
        (type == FTP_MSG_REQUEST && TakeRequest()) || (type == FTP_MSG_THROTTLE && TakeSchedule());
    if (!taken) return false;
  }
  const auto next = ReadFrameHeader(input_.GetFilled());
  return !next || next->GetFrameSize() <= MAX_FRAME_SIZE;
}

bool CFtpControlConnection::TakeRequest() {
  CFtpReqMsg request;
  if (!ReceiveMsg(request) || !IsConsolePassword(request.password)) return false;
  request_.Merge(request);
  matched_setting_ = GetConsolePassword();
  OnRequest();
  return true;
}

bool CFtpControlConnection::TakeSchedule() {
  CFtpThrottleData schedule;
  if (!ReceiveMsg(schedule) || !IsConsolePassword(schedule.password)) return false;
  schedule.password.clear();
  CThrottleSocketEngine::SetSchedule(schedule);
  return true;
}

CString CFtpControlConnection::GetConsolePassword() const {
  return settings_.GetString(setting::SYS_CONSOLE_PASS).value_or(CString());
}

bool CFtpControlConnection::IsAuthorised() const {
  return matched_setting_ == GetConsolePassword();
}

bool CFtpControlConnection::IsConsolePassword(CStringView password) const {
  // Without a password of its own the port would obey whoever finds it.
  const CString stored = GetConsolePassword();
  if (stored.empty()) return false;
  // The digest is slow by design and holds up every session, so a console pays for it only once.
  if (IsAuthorised() && password == request_.password) return true;
  return MatchesStoredPassword(stored, password);
}

}  // namespace harbix
