#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/net/ftp_socket.h"
#include "foundation/util/threads.h"

namespace harbix {

/// Decides a login on a worker thread, and gives the user's rights or nothing for a refusal. It
/// holds copies of all that it needs, a password and a verifier for example, and touches nothing
/// of the user-interface thread's.
using LoginCheck = std::function<std::optional<uint32_t>()>;

/// A host's answer to a name and a password: a decision at once, or a check that is too slow for
/// the thread that moves every transfer.
struct LoginAnswer {
  static LoginAnswer Refuse() { return {}; }
  static LoginAnswer Grant(uint32_t rights) { return {.rights = rights}; }
  static LoginAnswer After(LoginCheck check) { return {.check = std::move(check)}; }

  std::optional<uint32_t> rights;  ///< Counts only without a check.
  LoginCheck check;
};

/// One check under way, shared by the session that waits for it and the worker that makes it.
///
/// The worker stores the result and posts a receive event for the session's control socket, which
/// the session takes as its cue; should the sink lose that event, the session's next tick looks at
/// the ticket and finds the check ended. A session that stops waiting abandons the ticket first, so
/// that no result and no event comes afterwards, and then closes its socket, which withdraws an
/// event that came before. The worker thus never touches the session, and an event never reaches a
/// later client of the same session object.
class CLoginTicket {
 public:
  /// The session's thread. The listener and the socket are only named in the event.
  CLoginTicket(CFtpListener& session, CFtpSocket& control)
      : sink_(session.GetEventSink()), session_(session), control_(control) {}

  /// Any thread. A worker skips the check of a ticket that nobody waits for any longer.
  bool IsAbandoned() const HARBIX_EXCLUDES(mutex_);

  /// The worker's thread, once.
  void Complete(std::optional<uint32_t> rights) HARBIX_EXCLUDES(mutex_);

  /// The session's thread. Whether the check has ended, and how.
  bool HasEnded() const HARBIX_EXCLUDES(mutex_);
  std::optional<uint32_t> GetRights() const HARBIX_EXCLUDES(mutex_);

  /// The session's thread. Nothing comes of the check from now on.
  void Abandon() HARBIX_EXCLUDES(mutex_);

 private:
  CFtpEventSink& sink_;
  CFtpListener& session_;
  CFtpSocket& control_;

  mutable CMutex mutex_;
  bool abandoned_ HARBIX_GUARDED_BY(mutex_) = false;
  bool ended_ HARBIX_GUARDED_BY(mutex_) = false;
  std::optional<uint32_t> rights_ HARBIX_GUARDED_BY(mutex_);
};

/// Runs `check` on a worker for `ticket`.
std::function<void()> MakeLoginWork(std::shared_ptr<CLoginTicket> ticket, LoginCheck check);

}  // namespace harbix
