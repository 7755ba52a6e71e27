#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller/harbix_controller.h"
#include "engine/throttle/throttle_socket_engine.h"
#include "tests/support/event_loop.h"

namespace harbix::test {

/// A controller that keeps what it is told. Its sessions know "anonymous" and "admin" with all
/// rights, "writer" who may only create, and "reader"; the password of the last three is "secret".
class CTestController : public CHarbixController {
 public:
  using CHarbixController::CHarbixController;

  void AddFileEvent(const TransferReport& report) override;

  std::vector<TransferReport> transfer_reports;
  CStringList errors;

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
  void DeleteController() { controller_.reset(); }
  CFtpEventSink& GetEventSink() { return loop_; }

  /// Throws unless exactly one is open.
  const CHarbixConnection& GetOpenSession() const;

  const std::vector<TransferReport>& GetTransferReports() const {
    return controller_->transfer_reports;
  }

 private:
  void FireTimers();

  CTestEventLoop loop_;
  CThrottleSocketEngine engine_;
  std::unique_ptr<CTestController> controller_;
  bool initialised_ = false;
};

}  // namespace harbix::test
