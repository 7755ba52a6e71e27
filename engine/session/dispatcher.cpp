// Reading commands, deciding whether they may run, and finishing them once their reply has left.

#include <algorithm>

#include "engine/session/harbix_connection.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

/// The situations in which a command is served.
enum Gate : uint8_t {
  // Each situation is a bit of its own, so a route can combine them and RunCommand can test its
  // one current gate with `&`. AUTH has 0x1 | 0x2 = 0x3, and 0x3 & BUSY (0x4) is 0, so it is
  // refused during a transfer.
  LOGGED_OUT = 0x1,
  IDLE = 0x2,  ///< Logged in, with no transfer.
  BUSY = 0x4,  ///< Logged in, during a transfer.
  ALWAYS = LOGGED_OUT | IDLE | BUSY,
};

}  // namespace

struct CHarbixConnection::Route {
  Command command;
  void (CHarbixConnection::*handler)(const Request&);
  // A row that names no gates runs only for a logged-in client with no transfer.
  uint8_t gates = IDLE;
};

// Gives null for a command without a row. The result points into a static table, so it stays
// valid.
const CHarbixConnection::Route* CHarbixConnection::FindRoute(Command command) {
  using Session = CHarbixConnection;
  static constexpr Route ROUTES[] = {
      {Command::User, &Session::HandleUser, LOGGED_OUT},
      {Command::Pass, &Session::HandlePass, LOGGED_OUT},
      {Command::Acct, &Session::HandleAcct},
      {Command::Rein, &Session::HandleRein},
      {Command::Quit, &Session::HandleQuit, ALWAYS},

      {Command::Cwd, &Session::HandleCwd},
      {Command::Cdup, &Session::HandleCwd},
      {Command::Pwd, &Session::HandlePwd},
      {Command::Mkd, &Session::HandleMkd},
      {Command::Rmd, &Session::HandleRmd},
      {Command::Dele, &Session::HandleDele},
      {Command::Rnfr, &Session::HandleRnfr},
      {Command::Rnto, &Session::HandleRnto},
      {Command::Size, &Session::HandleSize},
      {Command::Site, &Session::HandleSite},
      {Command::Mdtm, &Session::HandleMdtm},

      {Command::Pasv, &Session::HandlePasv},
      {Command::Epsv, &Session::HandlePasv},
      {Command::Port, &Session::HandlePort},
      {Command::Eprt, &Session::HandlePort},
      {Command::List, &Session::HandleList},
      {Command::Nlst, &Session::HandleList},
      {Command::Retr, &Session::HandleRetr},
      {Command::Stor, &Session::HandleStore},
      {Command::Stou, &Session::HandleStore},
      {Command::Appe, &Session::HandleStore},
      {Command::Rest, &Session::HandleRest},
      {Command::Allo, &Session::HandleAllo},
      {Command::Abor, &Session::HandleAbor, IDLE | BUSY},

      {Command::Type, &Session::HandleType},
      {Command::Mode, &Session::HandleMode},
      {Command::Stru, &Session::HandleStru},
      {Command::Opts, &Session::HandleOpts, ALWAYS},
      {Command::Noop, &Session::HandleNoop, IDLE | BUSY},
      {Command::Syst, &Session::HandleSyst},
      {Command::Stat, &Session::HandleStat, IDLE | BUSY},
      {Command::Help, &Session::HandleHelp, ALWAYS},
      {Command::Feat, &Session::HandleFeat, ALWAYS},

      {Command::Auth, &Session::HandleAuth, LOGGED_OUT | IDLE},
      {Command::Pbsz, &Session::HandlePbsz, LOGGED_OUT | IDLE},
      {Command::Prot, &Session::HandleProt, LOGGED_OUT | IDLE},
      {Command::Ccc, &Session::HandleCcc, LOGGED_OUT | IDLE},
  };
  // The first row with the command wins, so a second row for the same command would never be
  // reached.
  const Route* route = std::ranges::find(ROUTES, command, &Route::command);
  return route != std::end(ROUTES) ? route : nullptr;
}

// Runs one piece of control connection work and decides what an exception costs. Catch clauses are
// tried in order, so the general CException has to stay last: it only logs the event and keeps the
// session, while the two above it close the session.
void CHarbixConnection::RunOnControlConnection(FtpEvent event, void (CHarbixConnection::*work)()) {
  const auto give_up = [&] {
    OnEvent(LogLevel::Error, event);
    CloseFor(FTP_CLOSE_ERROR);
  };
  try {
    (this->*work)();
  } catch (const CMemoryException&) {
    give_up();
  } catch (const CUserException&) {
    give_up();
  } catch (const CException&) {
    OnEvent(LogLevel::Error, event);
  }
}

void CHarbixConnection::DispatchCommand() {
  if (IsIn(SessionPhase::Dismissed) || !GetControlSocket().IsOpen()) return;
  // The check's end brings an event of its own, or else the tick finds it. The commands behind PASS
  // wait for its reply, but their bytes are taken in, so that a client who breaks the connection
  // meanwhile is seen to go. One that only stops sending is answered first.
  if (IsIn(SessionPhase::Checking) && !FinishLoginCheck()) {
    control_stream_.BufferInput();
    state_.input_held = true;
    return;
  }

  // Asked once and kept, because the answer depends on the clock and is used twice below.
  const bool pausing = IsPausing();
  if (pausing || !control_stream_.SendLines() || IsSecondStagePending()) {
    if (pausing) StampActivity();  // The wait is ours, not the client's.
    state_.input_held = true;
    return GetControlSocket().SetReceiveNotify(true);
  }

  std::optional<CString> line = control_stream_.ReadLineAvailable();
  if (line) {
    // The old line moves to `previous_line` before the new one is run. When "RNTO b" follows "RNFR
    // a", GetPreviousArgument(Command::Rnfr) therefore gives "a".
    state_.previous_line = std::exchange(state_.line, std::move(*line));
    // REIN and a close both empty the stored line under the handler's feet.
    const CString argument(GetCommandArgument(state_.line));
    RunCommand({LookupCommand(state_.line), argument});
    StampActivity();
  } else if (control_stream_.IsLineTooLong()) {
    // Reached only without a complete line. One that is merely unfinished is left to wait for more
    // input.
    Dismiss(FTP_CLOSE_ERROR, ReplyCode::SyntaxError);
  }
}

void CHarbixConnection::RunCommand(const Request& request) {
  Gate gate = LOGGED_OUT;
  if (state_.logged_in) {
    gate = IsTransferBusy() ? BUSY : IDLE;
  } else if (state_.failed_logins >= GetLoginAttempts(GetSettings())) {
    // The limit is looked at when the next command arrives: with a limit of 3 and 3 failures
    // counted, that command closes the session without a reply.
    return CloseFor(FTP_CLOSE_LOGINS);
  }
  // Clears what the last command left behind. During a transfer the record must stay, since
  // IsTransferBusy reads it.
  if (gate == IDLE) EndCurrentCommand();

  const Route* route = FindRoute(request.command);
  // STAT has the gates 0x2 | 0x4 = 0x6: 0x6 & BUSY is 0x4, so it runs during a transfer, but 0x6 &
  // LOGGED_OUT is 0. An unknown command and one in the wrong situation get the same replies below.
  if (route != nullptr && (route->gates & gate) != 0) return (this->*route->handler)(request);
  if (gate == BUSY) return Reply(request, ReplyCode::SyntaxError, u"Service unavailable.");
  Reply(request, gate == IDLE ? ReplyCode::NotImplemented : ReplyCode::NotLoggedIn);
}

// Runs on each send event of the control connection. Waiting reply lines go first, then the
// closing of a dismissed session, then one step of a pending stage, and last the resumed reading
// of commands.
void CHarbixConnection::RunSecondStage() {
  if (!GetControlSocket().IsOpen()) return CloseAfterPeer();
  if (!control_stream_.SendLines()) return StampActivity();
  if (IsIn(SessionPhase::Dismissed)) return control_stream_.Shutdown();

  if (IsSecondStagePending()) {
    StampActivity();
    try {
      switch (state_.current.command) {
        case Command::Retr:
          RetrStage();
          break;
        case Command::Stor:
        case Command::Stou:
        case Command::Appe:
          StoreStage();
          break;
        case Command::Size:
          SizeStage();
          break;
        case Command::Mdtm:
          // MDTM gets here only for a pattern; HandleMdtm answers a plain name at once.
          MatchStage();
          break;
        case Command::Site:
          SiteMd5Stage();
          break;
        case Command::Auth:
          AuthStage();
          break;
        case Command::Ccc:
          CccStage();
          break;
        default:
          break;
      }
    } catch (const CFileException&) {
      // A file error fails only this command. Other exceptions pass on to RunOnControlConnection.
      EndSecondStage(ReplyCode::ActionNotTaken);
    }
  }

  // Asked again, because the step above may have ended the stage. If it has not, another send
  // event is requested for the next step, which leaves the thread free for other work in between.
  if (IsSecondStagePending()) {
    GetControlSocket().ResumeSend();
  } else if (state_.input_held && !IsPausing()) {
    // Cleared before reading resumes, so that a later DispatchCommand can set it afresh.
    state_.input_held = false;
    GetControlSocket().ResumeReceive();
  }
}

/// No further command is read until the stage, which may take many events, has come to its end.
void CHarbixConnection::BeginSecondStage(Command command, CStringView path,
                                         uint64_t restart_offset) {
  // This drops any earlier `first_match_`, which is why BeginMatchSearch makes its finder only
  // after this call.
  SetCurrentCommand(command, SessionPhase::Staging, path, restart_offset);
  GetControlSocket().ResumeSend();
}

void CHarbixConnection::EndSecondStage(ReplyCode code, CStringView text) {
  // Copied first, because EndCurrentCommand resets the record to Command::Unknown and the reply
  // still has to name its command. For the same reason `text` must not be a view into that record.
  const Command command = state_.current.command;
  file_stream_.Abort();
  EndCurrentCommand();
  SendReply(command, code, text);
}

bool CHarbixConnection::IsTransferBusy() const {
  return state_.current.IsTransfer();
}

// SendReply starts the pause with each error reply. With a timeout of 3 seconds, 0 to 2 elapsed
// seconds are a pause and 3 are not. A negative time, after the clock was set back, ends the pause
// rather than stretching it.
bool CHarbixConnection::IsPausing() const {
  if (!state_.pause_start) return false;
  const std::chrono::seconds elapsed = CTime::Now() - *state_.pause_start;
  return elapsed.count() >= 0 && elapsed < GetCommandTimeout(GetSettings());
}

/// Empty unless the line before this one was that command.
CStringView CHarbixConnection::GetPreviousArgument(Command command) const {
  // The result is a view into `previous_line`, so it holds only until the next command line
  // replaces that.
  const CStringView line = state_.previous_line;
  return LookupCommand(line) == command ? GetCommandArgument(line) : CStringView();
}

}  // namespace harbix
