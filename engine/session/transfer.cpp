// Moving a transfer's data, judging how it went, and accounting for it.

#include <utility>

#include "engine/session/harbix_connection.h"
#include "engine/settings/setting_keys.h"
#include "platform/core/exception.h"

namespace harbix {

void CHarbixConnection::PumpUpload() {
  if (!state_.current.IsUpload() || !IsDataChannelReady()) return;
  StampActivity();
  if (!file_stream_.IsTransferring()) return;
  try {
    if (!file_stream_.ReceiveChunk()) file_stream_.Shutdown();
  } catch (const CException&) {
    OnEvent(LogLevel::Error, FTP_EVENT_RECEIVE);
    file_stream_.Shutdown();
  }
  CountTraffic();
}

void CHarbixConnection::PumpDownload() {
  // An upload's connection is only checked here, before the client has sent anything.
  if (!IsTransferBusy() || !IsDataChannelReady() || state_.current.IsUpload()) return;
  StampActivity();
  const bool listing = state_.current.IsListing();
  CFtpStream& stream = listing ? static_cast<CFtpStream&>(list_stream_) : file_stream_;
  if (!stream.IsTransferring()) return;
  try {
    if (!(listing ? list_stream_.ProduceListing() : file_stream_.SendChunk())) stream.Shutdown();
  } catch (const CException&) {
    OnEvent(LogLevel::Error, listing ? FTP_EVENT_SEND : FTP_EVENT_RECEIVE);
    stream.Shutdown();
  }
  CountTraffic();
}

/// What is waited for here, a second stage or a handshake, brings new events when it is over.
bool CHarbixConnection::IsDataChannelReady() {
  CFtpSocket& socket = GetDataSocket();
  if (IsSecondStagePending() || !socket.IsOpen()) return false;
  if (state_.protection == Protection::Clear || state_.data_channel_verified) return true;
  if (!socket.IsTlsEstablished()) {
    socket.SetSendNotify(true);
    socket.SetReceiveNotify(true);
    return false;
  }
  if (IsEnabled(setting::SSL_VERIFY_CERT) &&
      socket.ComparePeerCertificate(GetControlSocket()) != CertificateMatch::Same) {
    EndTransfer(ReplyCode::DataSecurityCheckFailed);
    return false;
  }
  state_.data_channel_verified = true;
  return true;
}

void CHarbixConnection::OnDataClose() {
  if (!IsTransferBusy()) return GetDataSocket().Close();
  bool complete = false;
  try {
    complete = IsTransferComplete();
  } catch (const CException&) {
    OnEvent(LogLevel::Error, FTP_EVENT_CLOSE);
  }
  CountTraffic();
  EndTransfer(complete ? ReplyCode::TransferComplete : ReplyCode::TransferAborted);
}

bool CHarbixConnection::IsTransferComplete() {
  const CFtpSocket& socket = GetDataSocket();
  if (IsSecondStagePending()) return false;
  if (state_.current.IsUpload()) {
    return file_stream_.FinishUpload(socket.GetEnding() == Ending::InOrder);
  }
  // The host buffers megabytes, so a file can be "sent" long before the client has had it.
  const bool listing = state_.current.IsListing();
  return (listing ? list_stream_.IsDelivered() : file_stream_.IsDelivered()) &&
         !socket.LostOutput();
}

void CHarbixConnection::EndTransfer(ReplyCode code) {
  const Command command = state_.current.command;
  DropTransfer(!IsError(code));
  try {
    SendReply(command, code);
  } catch (const CException&) {
    // A client that never learns how its transfer went would wait for ever.
    OnEvent(LogLevel::Error, FTP_EVENT_CLOSE);
    CloseFor(FTP_CLOSE_ERROR);
  }
}

void CHarbixConnection::DropTransfer(bool completed) {
  ReportTransferEnd(completed);
  CloseDataConnection();
  if (!IsTransferBusy()) return;
  list_stream_.Abort();
  file_stream_.Abort();
  EndCurrentCommand();
}

void CHarbixConnection::ReportTransferEnd(bool completed) {
  const CCommandRecord& record = state_.current;
  if (!record.IsDownload() && !record.IsUpload()) return;
  if (record.argument.empty()) return;  // A STOU that has yet to find its name.
  ReportTransfer(record.command, completed, record.restart_offset != 0,
                 {.file = record.argument,
                  .file_bytes = record.phase == SessionPhase::Staging
                                    ? 0
                                    : file_stream_.GetPosition() - record.first_position,
                  .data_bytes = record.bytes_sent + record.bytes_received,
                  .start = record.start_time,
                  .end = CTime::Now()});
}

void CHarbixConnection::ReportTransfer(Command command, bool completed, bool restarted,
                                       TransferReport report) {
  report.user = user_->GetIdentity();
  report.flags = command == Command::Retr ? FTP_XFER_DOWNLOAD : FTP_XFER_UPLOAD;
  if (state_.mode == FTP_MODE_Z) report.flags |= FTP_XFER_MODEZ;
  // After CCC the control connection is clear, and the data connection still protected.
  if (state_.protection != Protection::Clear) report.flags |= FTP_XFER_SECURE;
  if (!completed) report.flags |= FTP_XFER_FAILED;
  if (state_.type == Representation::Binary) report.flags |= FTP_XFER_BINARY;
  if (restarted) report.flags |= FTP_XFER_RESTARTED;
  try {
    owner_.AddFileEvent(report);
  } catch (const CMemoryException&) {
    OnEvent(LogLevel::Error, FTP_EVENT_CLOSE);
  }
}

/// Listings are sampled but not counted.
void CHarbixConnection::CountTraffic() {
  const auto [sent, received] = state_.current.Sample(GetDataSocket());
  if (state_.current.IsUpload()) AddByteCounts(received, 0);
  if (state_.current.IsDownload()) AddByteCounts(0, sent);
}

// While the socket is full, no event comes to stamp the activity, and the host's buffer can hold
// minutes of a slow client's download.
void CHarbixConnection::NoteTransferProgress() {
  if (!IsTransferBusy()) return;
  const CFtpSocket& socket = GetDataSocket();
  const uint64_t progress = socket.GetBytesDelivered() + socket.GetBytesReceived();
  if (std::exchange(state_.data_progress, progress) != progress) StampActivity();
}

void CHarbixConnection::AddFileCounts(uint64_t uploaded, uint64_t downloaded) {
  user_->files_uploaded += uploaded;
  user_->files_downloaded += downloaded;
  files_uploaded_ += uploaded;
  files_downloaded_ += downloaded;
  owner_.AddFileCounts(uploaded, downloaded);
}

void CHarbixConnection::AddByteCounts(uint64_t uploaded, uint64_t downloaded) {
  user_->bytes_uploaded += uploaded;
  user_->bytes_downloaded += downloaded;
  owner_.AddByteCounts(uploaded, downloaded);
}

}  // namespace harbix
