#include "app/shell/message_wnd.h"

#include "app/shell/keep_awake.h"
#include "platform/ui/power.h"

namespace harbix {
namespace {

constexpr std::chrono::milliseconds ENGINE_WAKE_PERIOD{75};
constexpr std::chrono::milliseconds STATUS_REFRESH_PERIOD{500};

}  // namespace

void CMsgWnd::SetTimers(CSocketEngine& engine, CHarbixDoc& document) {
  engine_ = &engine;
  document_ = &document;
  SetTimer(IDT_ENGINE_WAKE, ENGINE_WAKE_PERIOD);
  SetTimer(IDT_STATUS_REFRESH, STATUS_REFRESH_PERIOD);
  if (const auto period = GetKeepAwakePeriod()) SetTimer(IDT_KEEP_AWAKE, *period);
}

void CMsgWnd::OnTimer(int id) {
  if (id == IDT_ENGINE_WAKE) {
    engine_->Wake();
  } else if (id == IDT_STATUS_REFRESH) {
    document_->OnTimer();
  } else if (ShouldKeepAwake(!document_->IsStopped() && document_->GetSessionCount() > 0)) {
    os::ResetIdleTimer();
  }
}

}  // namespace harbix
