// The life of a session, from its greeting to its close, and how it replies.

#include "engine/session/harbix_connection.h"

#include "engine/settings/setting_keys.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr size_t LINE_BUFFER_SIZE = 4096;
constexpr size_t MODE_Z_BUFFER_SIZE = 4096;
constexpr size_t FILE_BUFFER_SIZE = 32768;
constexpr int TICKS_UNTIL_RELEASE = 2;

}  // namespace

CHarbixConnection::CHarbixConnection(CSessionOwner& owner, CFtpEventSink& sink)
    : CFtpConnection(sink), owner_(owner) {}

CHarbixConnection::~CHarbixConnection() {
  if (!ended_) Close();
}

bool CHarbixConnection::Init() {
  if (!CFtpConnection::Init()) return false;
  try {
    if (IsEnabled(setting::SYS_DEFLATE_STATE) &&
        !mode_z_.Init(MODE_Z_BUFFER_SIZE, GetDeflateSettings(GetSettings()))) {
      return false;
    }
    control_stream_.AllocBuffers(LINE_BUFFER_SIZE, LINE_BUFFER_SIZE);
    list_stream_.AllocBuffers(0, LINE_BUFFER_SIZE);
    file_stream_.AllocBuffer(FILE_BUFFER_SIZE);
    user_ = CreateUser();
  } catch (const CException&) {
    OnEvent(LogLevel::Error, FTP_EVENT_CONNECT_FAILED);
    return false;
  }
  control_stream_.SetSocket(&GetControlSocket());
  list_stream_.SetSocket(&GetDataSocket());
  list_stream_.SetModeZBuffer(&mode_z_);
  list_stream_.SetUser(user_.get());
  file_stream_.SetSocket(&GetDataSocket());
  file_stream_.SetModeZBuffer(&mode_z_);
  return user_ != nullptr;
}

void CHarbixConnection::StartSession() {
  thread_.AssertCurrent();
  start_time_ = CTime::Now();
  close_reason_ = FTP_CLOSE_NONE;
  ended_ = false;
  ticks_since_close_ = 0;
  StampEvent();
  StampActivity();
  try {
    CString name = OnOneLine(GetServerName(GetSettings()));
    if (!name.empty()) name += u' ';
    control_stream_.Begin();
    control_stream_.WriteLine(FormatReply(
        ReplyCode::Ready,
        Format("{}{} {} ({}) Ready.", name, PRODUCT_NAME, PRODUCT_VERSION, PLATFORM_NAME)));
  } catch (const CException&) {
    OnEvent(LogLevel::Error, FTP_EVENT_CONNECT);
    CloseFor(FTP_CLOSE_ERROR);
  }
}

void CHarbixConnection::Shutdown() {
  thread_.AssertCurrent();
  // A client that has had its last reply must not get another.
  if (!GetControlSocket().IsOpen() || IsIn(SessionPhase::Dismissed)) return;
  try {
    Dismiss(FTP_CLOSE_SHUTDOWN, ReplyCode::ServiceNotAvailable, u"Shutting system down.");
  } catch (const CException&) {
    OnEvent(LogLevel::Error, FTP_EVENT_CLOSE);
    CloseFor(FTP_CLOSE_ERROR);
  }
}

void CHarbixConnection::Close() {
  thread_.AssertCurrent();
  ReportTransferEnd(false);
  CloseSockets();
  ended_ = true;
  OnEvent(LogLevel::Information, FTP_EVENT_CLOSE);
}

void CHarbixConnection::CloseSockets() {
  DropLoginCheck();
  CFtpConnection::CloseSockets();
  control_stream_.Abort();
  list_stream_.Abort();
  file_stream_.Abort();
  numbered_names_.reset();
  ReinitSession();
  StampActivity();
}

void CHarbixConnection::DeleteSockets() {
  CFtpConnection::DeleteSockets();
  control_stream_.SetSocket(nullptr);
  list_stream_.SetSocket(nullptr);
  file_stream_.SetSocket(nullptr);
}

void CHarbixConnection::OnSend(CFtpSocket* socket) {
  thread_.AssertCurrent();
  CFtpConnection::OnSend(socket);
  if (socket != &GetControlSocket()) return PumpDownload();
  RunOnControlConnection(FTP_EVENT_SEND, &CHarbixConnection::RunSecondStage);
}

void CHarbixConnection::OnReceive(CFtpSocket* socket) {
  thread_.AssertCurrent();
  CFtpConnection::OnReceive(socket);
  if (socket != &GetControlSocket()) return PumpUpload();
  RunOnControlConnection(FTP_EVENT_RECEIVE, &CHarbixConnection::DispatchCommand);
}

void CHarbixConnection::OnClose(CFtpSocket* socket) {
  thread_.AssertCurrent();
  if (socket == &GetDataSocket()) return OnDataClose();
  CloseAfterPeer();
}

void CHarbixConnection::OnTlsClose(CFtpSocket* socket) {
  thread_.AssertCurrent();
  CFtpConnection::OnTlsClose(socket);
  OnEvent(LogLevel::Information, FTP_EVENT_TLS_CLOSE);
  // Only CCC and REIN take the control connection back to clear text. A client that ends TLS on
  // its own is leaving, and clear text after that could come from anybody on the way.
  const bool cleared_by_us =
      state_.mechanism == SecurityMechanism::None || state_.current.command == Command::Ccc;
  if (socket == &GetControlSocket() && !cleared_by_us) CloseAfterPeer();
}

void CHarbixConnection::OnTlsError(CFtpSocket* socket) {
  thread_.AssertCurrent();
  CFtpConnection::OnTlsError(socket);
  // The data socket refuses clear text, so its close follows and tells how the transfer went.
  if (socket == &GetDataSocket()) return;
  OnEvent(LogLevel::Information, FTP_EVENT_TLS_ERROR);
  CloseFor(FTP_CLOSE_ERROR);
}

void CHarbixConnection::OnTimer() {
  thread_.AssertCurrent();
  CFtpConnection::OnTimer();
  if (ended_) {
    if (active_position_ && ++ticks_since_close_ >= TICKS_UNTIL_RELEASE) {
      owner_.ReleaseConnection(*this);
    }
    return;
  }
  if (!GetControlSocket().IsOpen()) return CloseAfterPeer();
  if (IsIn(SessionPhase::Checking) && login_check_->HasEnded()) {
    // Its event is lost when the queue cannot take it, so the tick looks as well.
    RunOnControlConnection(FTP_EVENT_RECEIVE, &CHarbixConnection::DispatchCommand);
    if (ended_) return;
  }
  try {
    owner_.UpdateSessionRecord(*this);
    NoteTransferProgress();
    CheckIdleTime();
  } catch (const CException&) {
    OnEvent(LogLevel::Error, FTP_EVENT_CONNECT);
    CloseFor(FTP_CLOSE_ERROR);
  }
}

CString CHarbixConnection::GetMaskedCommandLine() const {
  CStringView line = state_.line;
  while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
  const bool secret =
      EqualsNoCase(line.substr(0, 4), u"pass") || LookupCommand(line) == Command::Pass;
  // A client that ends its lines with LF alone has its password inside the line before.
  return secret ? u"PASS *" : state_.line.substr(0, state_.line.find_first_of(u"\r\n"));
}

std::unique_ptr<CFtpSocket> CHarbixConnection::CreatePrimarySocket(CFtpListener& owner) {
  return std::make_unique<CFtpSocket>(owner);
}

std::unique_ptr<CFtpSocket> CHarbixConnection::CreateSecondarySocket(CFtpListener& owner) {
  return std::make_unique<CFtpSocket>(owner);
}

void CHarbixConnection::ReinitSession() {
  state_ = {};
  if (user_) user_->Reset();
  mode_z_.SetLevel(GetDeflateSettings(GetSettings()).level);
}

void CHarbixConnection::CloseFor(CloseReason reason) {
  close_reason_ = reason;
  Close();
}

void CHarbixConnection::CloseAfterPeer() {
  CloseFor(close_reason_ != FTP_CLOSE_NONE ? close_reason_ : FTP_CLOSE_PEER);
}

/// Sends a last reply. Once that has left, our side of the control connection is shut down.
void CHarbixConnection::Dismiss(CloseReason reason, ReplyCode code, CStringView text) {
  DropLoginCheck();
  DropTransfer();
  close_reason_ = reason;
  SetCurrentCommand(Command::Quit, SessionPhase::Dismissed);
  SendReply(Command::Quit, code, text);
}

void CHarbixConnection::CheckIdleTime() {
  const CTime now = CTime::Now();
  last_activity_ = std::min(last_activity_, now);  // The clock may have been set back.
  const std::chrono::seconds timeout = GetIdleTimeout(GetSettings());
  if (IsIn(SessionPhase::Checking)) return StampActivity();  // The wait is ours.
  if (now - last_activity_ < timeout) return;

  if (IsIn(SessionPhase::Dismissed)) {
    // It has had its last reply, and has not closed.
    return CloseFor(close_reason_ != FTP_CLOSE_NONE ? close_reason_ : FTP_CLOSE_IDLE);
  }
  Dismiss(FTP_CLOSE_IDLE, ReplyCode::ServiceNotAvailable,
          Format("Timeout ({} seconds): closing control connection.", timeout.count()));
  if (GetControlSocket().IsSecure()) Close();
}

void CHarbixConnection::SendReply(Command command, ReplyCode code, CStringView text) {
  const CString line = FormatReply(code, OnOneLine(text));
  OnReply(command, IsError(code) ? LogLevel::Warning : LogLevel::Information, code,
          text.empty() ? CStringView(line) : text);
  if (IsError(code)) state_.pause_start = CTime::Now();
  StampActivity();
  control_stream_.WriteLine(line);
}

void CHarbixConnection::Reply(const Request& request, ReplyCode code, CStringView text) {
  SendReply(request.command, code, text);
}

/// Sends the lines of a device file, if there is one, and then the code's default line.
void CHarbixConnection::SendMessageReply(ReplyCode code, const std::optional<CString>& file) {
  StampActivity();
  control_stream_.BeginMessage(ToNumber(code), GetReplyText(code));
  if (file) control_stream_.OpenFile(*file);
  control_stream_.SendLines();
}

}  // namespace harbix
