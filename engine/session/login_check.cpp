#include "engine/session/login_check.h"

#include <utility>

namespace harbix {

bool CLoginTicket::IsAbandoned() const {
  const CMutexLock lock(mutex_);
  return abandoned_;
}

void CLoginTicket::Complete(std::optional<uint32_t> rights) {
  const CMutexLock lock(mutex_);
  if (abandoned_) return;
  ended_ = true;
  rights_ = rights;
  // Under the lock, so that a session that abandons the ticket knows that no event follows. An
  // event that the sink cannot take is lost; the session's tick finds the ended check instead.
  static_cast<void>(sink_.PostEvent(FTP_EVENT_RECEIVE, &session_, &control_));
}

bool CLoginTicket::HasEnded() const {
  const CMutexLock lock(mutex_);
  return ended_;
}

std::optional<uint32_t> CLoginTicket::GetRights() const {
  const CMutexLock lock(mutex_);
  return rights_;
}

void CLoginTicket::Abandon() {
  const CMutexLock lock(mutex_);
  abandoned_ = true;
}

std::function<void()> MakeLoginWork(std::shared_ptr<CLoginTicket> ticket, LoginCheck check) {
  return [ticket = std::move(ticket), check = std::move(check)] {
    if (ticket->IsAbandoned()) return;
    std::optional<uint32_t> rights;
    try {
      rights = check();
    } catch (...) {
      // A check that cannot be made lets nobody in; nothing may escape a worker.
    }
    ticket->Complete(rights);
  };
}

}  // namespace harbix
