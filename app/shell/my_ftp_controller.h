#pragma once

#include <memory>

#include "app/status/status_view.h"
#include "app/users/user_list.h"
#include "engine/controller/harbix_controller.h"

namespace harbix {

/// The service as the application hosts it: its sessions know the user list, every tick refreshes
/// the status view, and no hourly history is kept.
class CMyFtpController final : public CHarbixController {
 public:
  /// All three must outlive the controller.
  CMyFtpController(CFtpEventSink& sink, const CUserList& users, CStatusView& view)
      : CHarbixController(sink), users_(users), view_(view) {}

  bool StartService() override;
  void OnTimer() override;

  /// Why `Init` or `StartService` last failed, in one line.
  const CString& GetLastError() const { return last_error_; }

 private:
  std::unique_ptr<CFtpSocket> CreatePrimarySocket(CFtpListener& owner) override;
  std::unique_ptr<CFtpSocket> CreateSecondarySocket(CFtpListener& owner) override;
  std::unique_ptr<CHarbixConnection> CreateConnection(CFtpEventSink& sink) override;
  void ReportError(CStringView text) override { last_error_ = text; }

  void SampleSharePoints(CTime /*now*/) override {}
  void SampleNetwork(CTime /*now*/) override {}
  void SampleSessions(CTime /*now*/) override {}
  void SampleTransfers(CTime /*now*/) override {}

  void RefreshStatus();

  const CUserList& users_;
  CStatusView& view_;
  CString last_error_;
};

}  // namespace harbix
