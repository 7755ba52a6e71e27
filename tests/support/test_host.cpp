#include "tests/support/test_host.h"

#include <map>
#include <stdexcept>

#include "engine/access/address_filter.h"
#include "engine/settings/default_settings.h"
#include "engine/settings/setting_keys.h"
#include "engine/vfs/share_points.h"
#include "platform/core/home.h"
#include "platform/core/native_socket.h"
#include "platform/core/own_places.h"
#include "tests/support/test_certificate.h"

namespace harbix::test {
namespace {

constexpr uint32_t ALL_RIGHTS =
    FTP_RIGHT_WRITE | FTP_RIGHT_OVERWRITE | FTP_RIGHT_DELETE | FTP_RIGHT_RENAME;

void Require(bool succeeded, const char* step) {
  if (!succeeded) throw std::runtime_error(std::string("the test host could not ") + step);
}

/// Like `Require`, and says why: what the controller has reported since `first_error`, and what
/// the host had against the last socket call, which the controller's texts leave out.
void RequireOf(const CTestController& controller, size_t first_error, bool succeeded,
               const char* step) {
  if (succeeded) return;
  std::string reason;
  for (size_t index = first_error; index < controller.errors.size(); ++index) {
    reason += (reason.empty() ? "" : "; ") + ToCodePage(controller.errors[index]);
  }
  if (const std::error_code socket_error = os::GetLastSocketError()) {
    reason += (reason.empty() ? "(" : " (") + socket_error.message() + ")";
  }
  throw std::runtime_error(std::string("the test host could not ") + step +
                           (reason.empty() ? "" : ": " + reason));
}

constexpr std::chrono::seconds GATE_PATIENCE{5};

class CTestConnection : public CHarbixConnection {
 public:
  CTestConnection(CTestController& owner, CFtpEventSink& sink, CCheckGate* gate)
      : CHarbixConnection(owner, sink), owner_(owner), gate_(gate) {}

 protected:
  bool IsSslAvailable() const override { return true; }

  void OnReply(Command command, LogLevel /*level*/, ReplyCode /*code*/,
               CStringView /*text*/) override {
    owner_.replies.push_back(command);
  }

  LoginAnswer Authenticate(const CSessionUser& user, CStringView password) override {
    const std::map<CStringView, uint32_t> users = {{ANONYMOUS_USER, ALL_RIGHTS},
                                                   {u"admin", ALL_RIGHTS},
                                                   {u"writer", FTP_RIGHT_WRITE},
                                                   {u"reader", 0}};
    if (!users.contains(user.name)) return LoginAnswer::Refuse();
    const uint32_t rights = users.at(user.name);
    if (user.IsAnonymous()) return LoginAnswer::Grant(rights);
    return LoginAnswer::After([gate = gate_, rights, good = password == u"secret"] {
      if (gate != nullptr) gate->Pass();
      return good ? std::optional(rights) : std::nullopt;
    });
  }

 private:
  CTestController& owner_;
  CCheckGate* gate_;
};

}  // namespace

void CTestController::AddFileEvent(const TransferReport& report) {
  transfer_reports.push_back(report);
  CHarbixController::AddFileEvent(report);
}

std::unique_ptr<CFtpSocket> CTestController::CreatePrimarySocket(CFtpListener& owner) {
  return std::make_unique<CFtpSocket>(owner);
}

std::unique_ptr<CFtpSocket> CTestController::CreateSecondarySocket(CFtpListener& owner) {
  return std::make_unique<CFtpSocket>(owner);
}

std::unique_ptr<CHarbixConnection> CTestController::CreateConnection(CFtpEventSink& sink) {
  return std::make_unique<CTestConnection>(*this, sink, check_gate);
}

void CCheckGate::Close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
}

void CCheckGate::Open() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = false;
  }
  opened_.notify_all();
}

void CCheckGate::Pass() {
  std::unique_lock lock(mutex_);
  ++waiting_;
  opened_.wait_for(lock, GATE_PATIENCE, [this] { return !closed_; });
  --waiting_;
  ++passed_;
}

size_t CCheckGate::GetWaiting() const {
  const std::lock_guard lock(mutex_);
  return waiting_;
}

size_t CCheckGate::GetPassed() const {
  const std::lock_guard lock(mutex_);
  return passed_;
}

CTestHost::CTestHost() : controller_(std::make_unique<CTestController>(loop_)) {
  controller_->check_gate = &check_gate_;
  os::FreezeClock(CTime::Now());
  Require(!os::PrepareHome() && engine_.Startup(), "start the engine");
  os::TakeOwnPlaces();  // As the program does before its port opens.
  CSocketEngine::SetUsePortRange(false);
  AddSharePoint(u"pub", os::GetPersonalFolder(), false);

  WriteDefaultSettings(controller_->GetSettings());
  Set(setting::NET_TCP_PORT, u"0");
  Set(setting::NET_PORT_STATE, u"true");
  Set(setting::SYS_ANON_STATE, u"true");
  Set(setting::SYS_CMD_TIMEOUT, u"0");
}

CTestHost::~CTestHost() {
  check_gate_.Open();  // The controller's workers must not wait for it.
  RemoveAllSharePoints();
  ClearIpRules();
  SetIpPolicy(true);
  SetBindAddress(u"0.0.0.0");
  CThrottleSocketEngine::SetSchedule({});
}

void CTestHost::Start() {
  const size_t first_error = controller_->errors.size();
  os::SetLastSocketError({});
  if (!std::exchange(initialised_, true)) {
    RequireOf(*controller_, first_error, controller_->Init(), "initialise");
  }
  RequireOf(*controller_, first_error, controller_->StartService(), "start the service");
}

void CTestHost::EnableTls(const std::string& trusted_certificates) {
  InstallServerIdentity(trusted_certificates);
  const auto mode =
      trusted_certificates.empty() ? PeerCertificateMode::None : PeerCertificateMode::Optional;
  Require(CSslSocketEngine::CreateServerContext(SERVER_IDENTITY_FILE, u"", u"", mode),
          "enable TLS");
  Set(setting::SSL_STATE, u"true");
}

void CTestHost::Tick() {
  Settle();
  FireTimers();
  Settle();
}

void CTestHost::TickUntil(const std::function<bool()>& condition) {
  WaitUntil([&] {
    if (condition()) return true;
    FireTimers();
    return false;
  });
}

uint16_t CTestHost::GetPort() const {
  return controller_->GetListenAddress().value_or(SocketAddress()).port;
}

const CHarbixConnection& CTestHost::GetOpenSession() const {
  std::vector<const CHarbixConnection*> open;
  for (const auto& session : controller_->GetSessions()) {
    if (!session->HasEnded()) open.push_back(session.get());
  }
  Require(open.size() == 1, "find its one session");
  return *open.front();
}

void CTestHost::FireTimers() {
  engine_.Wake();
  if (controller_) controller_->OnTimer();
}

}  // namespace harbix::test
