#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/console/control_connection.h"
#include "engine/controller/console_log.h"
#include "engine/controller/counters.h"
#include "engine/controller/histories.h"
#include "engine/controller/rejection.h"
#include "engine/controller/session_pool.h"
#include "engine/messages/host_info.h"
#include "engine/session/session_owner.h"

namespace harbix {

/// The FTP service: the listen socket, the pool of sessions, the figures about them, and the
/// engine's end of the console link.
///
/// A host derives from it to supply the socket factories and, usually, a session class. It calls
/// `Init` once, fills the settings before each `StartService`, and calls `OnTimer` every 500 ms.
/// Only a host that fills the settings before `Init` can have a console port.
///
/// Everything runs on the user-interface thread that made it, as its entry points assert, so there
/// is no lock. The one exception is its few workers, which check passwords for the sessions. They
/// see only the values that a check needs, and their results come back as events. Why something
/// failed goes to `ReportError`.
class CHarbixController : public CFtpControlConnection, public CSessionOwner {
 public:
  explicit CHarbixController(CFtpEventSink& sink) : CFtpControlConnection(sink) {}
  ~CHarbixController() override;

  bool Init() override;

  /// Opens the FTP port and builds a new pool, which cuts off the clients of the old one. The
  /// counters start again from 0. Settings that it cannot start with stop it before the port opens.
  virtual bool StartService();

  /// Closes the FTP port. The sessions run on until their clients leave, or are told to.
  void StopService(bool shut_sessions_down);

  /// Deletes the pool, active sessions included.
  void DeleteConnections();

  /// Whether the FTP port is open.
  bool IsRunning() const;

  /// Whether the service has been stopped, or never started, and the last session is gone.
  bool IsOffline() const { return stopped_ && pool_.GetActive().empty(); }

  using CFtpControlConnection::GetSettings;
  const CPropertySet& GetSettings() const override { return CFtpControlConnection::GetSettings(); }

  /// The configured port, 0 when there is none; 0 lets the engine pick one. Nothing when the
  /// setting holds anything but a whole number from 0 to 65535.
  std::optional<uint16_t> GetFtpPort() const;

  /// Whether the last start failed because the host would not open the port.
  bool WasPortRefused() const { return port_refused_; }

  /// Where the service really listens while it runs.
  std::optional<SocketAddress> GetListenAddress() const;

  /// The first address that the device's own name resolves to. Blocks for the look-up.
  static std::optional<CString> GetHostAddress();

  size_t GetLoginsPerIp() const;

  /// Every session object, free or active.
  const SessionList& GetSessions() const { return pool_.GetAll(); }
  size_t GetActiveSessionCount() const { return pool_.GetActive().size(); }

  /// Counts only the sessions whose control connection is still open.
  size_t CountSessionsFrom(CStringView address) const;

  const ServiceCounters& GetCounters() const { return counters_; }
  const ServiceHistories& GetHistories() const { return histories_; }

  void OnAccept(CFtpSocket* socket) override;
  void OnSend(CFtpSocket* socket) override;
  void OnClose(CFtpSocket* socket) override;
  void OnTlsClose(CFtpSocket* socket) override;
  void OnTlsError(CFtpSocket* socket) override;
  void OnTimer() override;

  // For the sessions. Releasing one that is free already does nothing.
  void UpdateSessionRecord(CHarbixConnection& session) override;
  void ReleaseConnection(CHarbixConnection& session) override;
  void AddFileCounts(uint64_t uploaded, uint64_t downloaded) override;
  void AddByteCounts(uint64_t uploaded, uint64_t downloaded) override;
  void AddFileEvent(const TransferReport& report) override;
  CWorkerPool& GetLoginWorkers() override { return login_workers_; }

  /// Each check of a password holds some 16 MiB at the program's own cost, up to 32 times as much
  /// for the dearest verifier that it accepts, and a handheld has little memory to spare. Two
  /// workers keep one flood of checks from holding up the others for long.
  static constexpr size_t LOGIN_WORKER_COUNT = 2;

 protected:
  struct StatusFlags {
    int result = 0;
    uint8_t first = 0;
    uint8_t second = 0;
  };

  virtual std::unique_ptr<CHarbixConnection> CreateConnection(CFtpEventSink& sink);

  /// Each brings one family of histories up to date: at every start, once an hour, and before the
  /// console is sent one. A host that wants no histories overrides them with nothing.
  virtual void SampleSharePoints(CTime now);
  virtual void SampleNetwork(CTime now);
  virtual void SampleSessions(CTime now);
  virtual void SampleTransfers(CTime now);
  virtual void SampleReserved(CTime /*now*/) {}

  /// False when there is no such share point. The space figures are left to a host.
  virtual bool FillSharePtMsg(size_t index, CFtpSharePtMsg& message);

  /// A console that asks for one of these gets nothing else until the hook has given true.
  virtual bool FillSysMsg(CFtpSysMsg& /*message*/) { return false; }
  virtual bool FillOsMsg(CFtpOsMsg& /*message*/) { return false; }

  // Left to a host: the engine neither calls the hooks, nor writes the log, nor opens the socket.
  virtual StatusFlags QueryStatusFlags() { return {}; }
  virtual void OnSessionHook() {}
  CConsoleLog<CFtpEventMsg>& GetEventLog() { return events_; }
  CFtpSocket& GetSecondListenSocket() { return second_listen_socket_; }

  void ResetLink() override;
  void OnRequest() override;

 private:
  // harbix_controller.cpp: starting and stopping.
  /// False, with the reason reported, for settings that the service cannot start with.
  bool CheckSettings();
  bool OpenFtpPort();
  bool BuildPool();
  void ResetCounters();

  // admission.cpp: from a waiting connection to a session, and back to the pool.
  bool AcceptIncoming(CFtpSocket& listener);
  bool HasFreeSession();
  void ReclaimClosedSessions();

  // sampling.cpp
  void SampleFamily(uint8_t kind, CTime now);
  void SampleAll(CTime now);
  void SampleWhenDue();

  // console_service.cpp: serving the stored request.
  void RewindConsoleCursors();
  void DisconnectAsRequested();
  void PushToConsole();
  bool PushHostInfo();

  /// These give true when their message has been handed to the link.
  bool SendXferStats();
  bool SendUserStats();
  bool SendNetStats();
  bool SendThrottleData();

  /// These give true while there is more to send.
  bool SendConnections();
  bool SendSharePoints();
  bool SendEvents();
  bool SendFileEvents();
  bool SendReport(uint8_t kind, int32_t index);

  template <typename Record>
  bool SendList(MessageType type, size_t& cursor, size_t count,
                const std::function<bool(Record&)>& fill);
  template <typename Entry>
  bool SendLog(MessageType type, CConsoleLog<Entry>& log);

  COwnerThread thread_;
  bool stopped_ = true;
  bool port_refused_ = false;
  // Before the sessions, so that it outlives them: destroying it waits for the checks under way.
  CWorkerPool login_workers_{LOGIN_WORKER_COUNT};
  CFtpSocket second_listen_socket_{*this};
  CRejection rejection_{*this};
  CSessionPool pool_;

  ServiceCounters counters_;
  ServiceHistories histories_;
  CTime last_sample_time_ = CTime::Now();
  CConsoleLog<CFtpEventMsg> events_;
  CFileEventLog file_events_;
  size_t share_point_cursor_ = 0;
};

}  // namespace harbix
