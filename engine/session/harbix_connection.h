#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "engine/access/session_user.h"
#include "engine/session/login_check.h"
#include "engine/session/reply_table.h"
#include "engine/session/session_owner.h"
#include "engine/session/session_state.h"
#include "engine/session/unique_names.h"
#include "engine/streams/file_stream.h"
#include "engine/streams/list_stream.h"
#include "engine/streams/msg_stream.h"
#include "engine/vfs/protected_files.h"
#include "foundation/net/ftp_connection.h"

namespace harbix {

inline constexpr CStringView PRODUCT_NAME = u"Tarvel FTP Pro";
inline constexpr CStringView PRODUCT_VERSION = u"1.70";
inline constexpr CStringView PLATFORM_NAME = u"WINCE";

/// How much a reply or an event matters, for a host that keeps a log.
enum class LogLevel { Warning = 1, Information = 2, Error = 3 };

/// One FTP session: a control connection with its data connection, passive listener and streams.
///
/// The controller keeps a pool of them and uses each for one client after another: it accepts into
/// the control socket and calls `StartSession`. A session closes itself, and hands itself back two
/// ticks later. The class admits nobody until a host overrides `Authenticate`.
///
/// User-interface thread only: the thread that made it, as its entry points assert. Each event does
/// a bounded piece of work and lets no exception out. A password is checked on one of the
/// controller's workers, which hands the result back through a `CLoginTicket`.
class CHarbixConnection : public CFtpConnection {
 public:
  CHarbixConnection(CSessionOwner& owner, CFtpEventSink& sink);
  ~CHarbixConnection() override;

  /// Once, before anything else.
  bool Init() override;

  /// Greets the client that was just accepted.
  void StartSession();

  /// Tells the client that the service stops, and then ends as after QUIT.
  void Shutdown();

  /// Cuts the client off. A running transfer is reported as failed; the close reason stays.
  void Close();

  /// Readies the object for the next client.
  void CloseSockets() override;
  void DeleteSockets() override;

  void OnAccept(CFtpSocket* socket) override;
  void OnConnect(CFtpSocket* socket, bool connected) override;
  void OnSend(CFtpSocket* socket) override;
  void OnReceive(CFtpSocket* socket) override;
  void OnClose(CFtpSocket* socket) override;
  void OnTlsClose(CFtpSocket* socket) override;
  void OnTlsError(CFtpSocket* socket) override;
  void OnTimer() override;

  CFtpSocket& GetControlSocket() const { return *GetPrimarySocket(); }
  const CSessionUser& GetUser() const { return *user_; }
  const CString& GetCurrentDirectory() const { return state_.directory; }
  CTime GetStartTime() const { return start_time_; }
  CloseReason GetCloseReason() const { return close_reason_; }

  /// Whether the session has closed and seen to everything that this entails.
  bool HasEnded() const { return ended_; }

  /// The last command line, fit to be shown: "PASS *" stands for one that may hold a password.
  CString GetMaskedCommandLine() const;

  /// Over all the clients that this object has served.
  uint64_t GetFilesUploaded() const { return files_uploaded_; }
  uint64_t GetFilesDownloaded() const { return files_downloaded_; }

  /// Kept for the controller. A session without a position in its active list is free.
  uint64_t GetConnectionNumber() const { return connection_number_; }
  void SetConnectionNumber(uint64_t number) { connection_number_ = number; }
  std::optional<size_t> GetActivePosition() const { return active_position_; }
  void SetActivePosition(std::optional<size_t> position) { active_position_ = position; }

  virtual int GetExtraState() const { return 0; }

 protected:
  /// Whether `password` lets the client in under the name in `user`, and with which rights. A
  /// check that takes long comes back as work for a worker: the session reads no command until it
  /// has ended.
  virtual LoginAnswer Authenticate(const CSessionUser& /*user*/, CStringView /*password*/) {
    return LoginAnswer::Refuse();
  }
  virtual bool IsSslAvailable() const { return false; }
  virtual std::unique_ptr<CSessionUser> CreateUser() { return std::make_unique<CSessionUser>(); }

  /// Hooks for a log.
  virtual void OnReply(Command /*command*/, LogLevel /*level*/, ReplyCode /*code*/,
                       CStringView /*text*/) {}
  virtual void OnEvent(LogLevel /*level*/, FtpEvent /*event*/) {}

  std::unique_ptr<CFtpSocket> CreatePrimarySocket(CFtpListener& owner) override;
  std::unique_ptr<CFtpSocket> CreateSecondarySocket(CFtpListener& owner) override;

 private:
  /// A command line, taken apart. The argument is empty when there is none.
  struct Request {
    Command command;
    CStringView argument;
  };
  struct Route;

  /// How much of a file a second stage reads in one event.
  static constexpr size_t STAGE_STEP_SIZE = 8192;

  CFtpSocket& GetDataSocket() const { return *GetSecondarySocket(); }
  CFtpSocket& GetPassiveListener() const { return *GetListenSocket(); }
  const CPropertySet& GetSettings() const { return owner_.GetSettings(); }
  bool IsEnabled(CStringView key) const { return IsSettingTrue(GetSettings(), key); }
  bool CanWrite() const { return GrantsRight(user_->rights, FTP_RIGHT_WRITE); }
  bool CanOverwrite() const { return GrantsRight(user_->rights, FTP_RIGHT_OVERWRITE); }
  bool CanDelete() const { return GrantsRight(user_->rights, FTP_RIGHT_DELETE); }
  bool CanRename() const { return GrantsRight(user_->rights, FTP_RIGHT_RENAME); }
  void StampActivity() { last_activity_ = CTime::Now(); }

  // harbix_connection.cpp: the life of a session, and its replies.
  void ReinitSession();
  void CloseFor(CloseReason reason);
  void CloseAfterPeer();
  void Dismiss(CloseReason reason, ReplyCode code, CStringView text = {});
  void CheckIdleTime();
  /// Every reply counts as activity, whatever made it: the client's idle time starts from it.
  void SendReply(Command command, ReplyCode code, CStringView text = {});
  void Reply(const Request& request, ReplyCode code, CStringView text = {});
  void SendMessageReply(ReplyCode code, const std::optional<CString>& file);

  // dispatcher.cpp: reading commands, and finishing them once their reply has left.
  static const Route* FindRoute(Command command);
  void RunOnControlConnection(FtpEvent event, void (CHarbixConnection::*work)());
  void DispatchCommand();
  void RunCommand(const Request& request);
  void RunSecondStage();
  /// Starts a new record of what the session is busy with: the old one's samples and times go,
  /// and so does the search of its stage, however that ended.
  void SetCurrentCommand(Command command, SessionPhase phase, CStringView argument = {},
                         uint64_t restart_offset = 0) {
    state_.current = {.command = command,
                      .phase = phase,
                      .argument = CString(argument),
                      .restart_offset = restart_offset};
    numbered_names_.reset();
    first_match_.reset();
  }
  /// Once a command is done with; the session reads the next one.
  void EndCurrentCommand() { SetCurrentCommand(Command::Unknown, SessionPhase::Idle); }
  bool IsIn(SessionPhase phase) const { return state_.current.phase == phase; }
  void RestoreCurrentCommand(const CCommandRecord& saved) { state_.current = saved; }
  void BeginSecondStage(Command command, CStringView path = {}, uint64_t restart_offset = 0);
  void EndSecondStage(ReplyCode code, CStringView text = {});
  bool IsTransferBusy() const;
  bool IsSecondStagePending() const { return IsIn(SessionPhase::Staging); }
  bool IsPausing() const;
  CStringView GetPreviousArgument(Command command) const;

  // data_connection.cpp: setting a data connection up, and the commands for that.
  void HandlePasv(const Request& request);
  void HandlePort(const Request& request);
  bool RefuseAfterEpsvAll(const Request& request);
  bool OpenDataConnection(Representation type, CStringView text = {});
  bool ConnectToClient();

  /// Where PORT or EPRT last said the client listens.
  const std::optional<SocketAddress>& GetPortAddress() const { return state_.active_address; }
  bool AdmitDataConnection();
  bool IsPeerAllowed(const CFtpSocket& socket) const;
  bool IsFromClient(const CFtpSocket& socket) const;
  void RefuseDataConnection();
  bool HasDataConnection() const;
  void CloseDataConnection();

  // transfer.cpp: moving the data, and ending a transfer.
  void PumpUpload();
  void PumpDownload();
  bool IsDataChannelReady();
  void OnDataClose();
  bool IsTransferComplete();

  /// Ends the running transfer and tells the client how it went. The session stays open.
  void EndTransfer(ReplyCode code);

  /// The same without a word to the client.
  void DropTransfer(bool completed = false);
  void ReportTransferEnd(bool completed);

  /// Hands a finished transfer to the controller's log, under the user's identity and with the
  /// flags that describe it.
  void ReportTransfer(Command command, bool completed, bool restarted, TransferReport report);
  void CountTraffic();

  /// Counts a transfer whose bytes have moved since the last tick as activity.
  void NoteTransferProgress();
  void AddFileCounts(uint64_t uploaded, uint64_t downloaded);
  void AddByteCounts(uint64_t uploaded, uint64_t downloaded);

  // transfer_commands.cpp
  void HandleList(const Request& request);
  void HandleRetr(const Request& request);
  void HandleStore(const Request& request);
  void HandleRest(const Request& request);
  void HandleAllo(const Request& request);
  void HandleAbor(const Request& request);
  void RetrStage();
  void StoreStage();
  std::optional<CString> ChooseStorePath(const Request& request, uint64_t restart_offset);
  bool OpenUpload(Command command, CStringView name, uint64_t restart_offset);
  void BeginUniqueSearch(const Request& request, uint64_t restart_offset);
  void SearchUniqueName();
  bool MoveToStart(std::optional<uint64_t> offset);
  bool IsTextFileTransfer() const { return file_stream_.IsTextFile(); }
  bool StartFileTransfer(CStringView text = {});
  uint64_t GetRestOffset() const;

  // paths.cpp: from a client's argument to a virtual path, and on to the device's.
  CString ResolvePath(CStringView argument) const;
  CString ResolveFilePath(CStringView argument) const;
  static bool IsValidArgumentPath(CStringView argument);
  CSharePointFinder MakeFinder() const { return CSharePointFinder(user_.get()); }
  bool IsFile(CStringView argument) const;
  bool IsDirectory(CStringView argument) const;
  /// Whether a file or a directory has that name, in one look.
  bool NamesEntry(CStringView argument) const;
  std::optional<CString> MapExistingFile(CStringView argument, EntryUse use) const;
  std::optional<CString> MapInsideShare(CStringView argument, EntryUse use) const;

  // directory_commands.cpp
  void HandleCwd(const Request& request);
  void HandlePwd(const Request& request);
  void HandleMkd(const Request& request);
  void HandleRmd(const Request& request);
  void HandleDele(const Request& request);
  void HandleRnfr(const Request& request);
  void HandleRnto(const Request& request);
  bool MayChange(const Request& request, bool has_right);
  std::optional<CString> MapRenameSource(CStringView argument) const;
  std::optional<CString> GetDirectoryMessage() const;

  // file_commands.cpp
  void HandleSize(const Request& request);
  void HandleSite(const Request& request);
  void HandleMdtm(const Request& request);
  void SizeStage();
  void SiteMd5Stage();
  using Answer = std::pair<ReplyCode, CString>;
  void BeginMatchSearch(const Request& request, CStringView name);
  void MatchStage();
  Answer AnswerSize(const std::optional<CFileStatusEx>& status) const;
  Answer AnswerMdtm(const std::optional<CString>& path, std::optional<CFileStatusEx> status,
                    std::optional<CTime> stamp) const;
  std::optional<CString> OpenForReading(CStringView argument, EntryUse use,
                                        Digest digest = Digest::None);

  // login_commands.cpp
  void HandleUser(const Request& request);
  void HandlePass(const Request& request);
  void HandleAcct(const Request& request);
  void HandleRein(const Request& request);
  void HandleQuit(const Request& request);
  void RefuseLogin(const Request& request, ReplyCode code, CStringView text = {});
  void ConcludeLogin(std::optional<uint32_t> rights, CStringView identity);

  /// False while the check goes on.
  bool FinishLoginCheck();
  void DropLoginCheck();
  std::shared_ptr<CLoginTicket> TakeLoginCheck();

  // option_commands.cpp
  void HandleType(const Request& request);
  void HandleMode(const Request& request);
  void HandleStru(const Request& request);
  void HandleOpts(const Request& request);
  void SetModeZOptions(const Request& request);
  ReplyCode SetUtf8Option(CStringView value);

  // status_commands.cpp
  void HandleNoop(const Request& request);
  void HandleSyst(const Request& request);
  void HandleStat(const Request& request);
  void HandleHelp(const Request& request);
  void HandleFeat(const Request& request);
  CStringList DescribeSession() const;
  void SendListReply(const Request& request, ReplyCode code, CStringView title,
                     const CStringList& items, CStringView closing);

  // security_commands.cpp
  void HandleAuth(const Request& request);
  void HandlePbsz(const Request& request);
  void HandleProt(const Request& request);
  void HandleCcc(const Request& request);
  void AuthStage();
  void CccStage();
  void ClearControlChannel();
  bool IsTlsConfigured() const;

  COwnerThread thread_;
  CSessionOwner& owner_;
  std::unique_ptr<CSessionUser> user_;
  std::shared_ptr<CLoginTicket> login_check_;  ///< While the phase is `Checking`.
  CModeZBuffer mode_z_;
  CFtpMsgStream control_stream_;
  CFtpListStream list_stream_;
  CFtpFileStream file_stream_;
  /// While a STOU looks for its name; a new command record ends it.
  std::unique_ptr<CNumberedNames> numbered_names_;
  /// While SIZE or MDTM of a pattern looks for the entry that it stands for; as above.
  std::unique_ptr<CSharePointFinder> first_match_;

  SessionState state_;
  CTime start_time_;
  CTime last_activity_;
  CloseReason close_reason_ = FTP_CLOSE_NONE;
  bool ended_ = true;
  int ticks_since_close_ = 0;

  uint64_t files_uploaded_ = 0;
  uint64_t files_downloaded_ = 0;
  uint64_t connection_number_ = 0;
  std::optional<size_t> active_position_;
};

}  // namespace harbix
