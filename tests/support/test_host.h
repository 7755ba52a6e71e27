#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller/harbix_controller.h"
#include "engine/throttle/throttle_socket_engine.h"
#include "tests/support/event_loop.h"

namespace harbix::test {

/// Holds the checks of passwords on the host's workers back while it is closed, so that a test can
/// act while a session waits for one.
class CCheckGate {
 public:
  void Close();
  void Open();

  /// On a worker: waits while the gate is closed. A server that checks on its own thread, which
  /// then cannot open the gate, goes on after a few seconds and fails the test.
  void Pass();

  /// How many checks wait at the gate, and how many have passed it.
  size_t GetWaiting() const;
  size_t GetPassed() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool closed_ = false;
  size_t waiting_ = 0;
  size_t passed_ = 0;
};

/// A controller that keeps what it is told. Its sessions know "anonymous" and "admin" with all
/// rights, "writer" who may only create, and "reader"; the password of the last three is "secret".
/// Their passwords are checked on the workers, through the gate.
class CTestController : public CHarbixController {
 public:
  using CHarbixController::CHarbixController;

  void AddFileEvent(const TransferReport& report) override;

  std::vector<TransferReport> transfer_reports;
  CStringList errors;
  /// The command of each reply that a session has sent, in the order of sending.
  std::vector<Command> replies;
  CCheckGate* check_gate = nullptr;

 protected:
  std::unique_ptr<CFtpSocket> CreatePrimarySocket(CFtpListener& owner) override;
  std::unique_ptr<CFtpSocket> CreateSecondarySocket(CFtpListener& owner) override;
  std::unique_ptr<CHarbixConnection> CreateConnection(CFtpEventSink& sink) override;
  void ReportError(CStringView text) override { errors.emplace_back(text); }
};

/// The whole FTP service inside the test's process, sharing "\My Documents" as /pub on a free port.
///
/// It runs while the test waits. Its clock stands still and its timers are off until the test moves
/// them. It has the engine's defaults, except that it allows anonymous logins and active mode and
/// makes no pause after errors.
class CTestHost {
 public:
  CTestHost();
  ~CTestHost();

  /// Sessions read most settings each time they need them; the rest count from the next `Start`.
  void Set(CStringView key, CStringView value) { controller_->GetSettings().SetString(key, value); }

  /// Before the first `Start`: puts a subclass in the controller's place, with the same settings.
  template <typename Controller>
  Controller& UseController() {
    auto controller = std::make_unique<Controller>(loop_);
    controller->GetSettings().Assign(controller_->GetSettings());
    controller->check_gate = &check_gate_;
    Controller& result = *controller;
    controller_ = std::move(controller);
    return result;
  }

  /// Starts the service, or starts it anew. The first call initialises the controller. A failure
  /// throws with what the controller reported and the host's reason.
  void Start();

  /// Asks clients for a certificate only if there are `trusted_certificates`.
  void EnableTls(const std::string& trusted_certificates = {});

  /// Fires both timers once, and lets the service act on that.
  void Tick();
  void TickUntil(const std::function<bool()>& condition);

  uint16_t GetPort() const;
  CTestController& GetController() { return *controller_; }
  CCheckGate& GetCheckGate() { return check_gate_; }
  void DeleteController() { controller_.reset(); }
  CTestEventLoop& GetEventSink() { return loop_; }

  /// Throws unless exactly one is open.
  const CHarbixConnection& GetOpenSession() const;

  const std::vector<TransferReport>& GetTransferReports() const {
    return controller_->transfer_reports;
  }

 private:
  void FireTimers();

  CTestEventLoop loop_;
  CThrottleSocketEngine engine_;
  CCheckGate check_gate_;  ///< Outlives the controller's workers.
  std::unique_ptr<CTestController> controller_;
  bool initialised_ = false;
};

}  // namespace harbix::test
