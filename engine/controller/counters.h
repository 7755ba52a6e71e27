#pragma once

#include <cstdint>

#include "engine/session/session_owner.h"

namespace harbix {

/// What has happened since the service was last started.
struct ServiceCounters {
  uint64_t accepted = 0;
  uint64_t rejected = 0;

  uint64_t ended_by_peer = 0;
  uint64_t ended_by_idle_timeout = 0;
  uint64_t ended_by_failed_logins = 0;
  uint64_t ended_by_shutdown = 0;
  uint64_t ended_by_error = 0;
  uint64_t ended_otherwise = 0;

  uint64_t files_uploaded = 0;
  uint64_t files_downloaded = 0;
  uint64_t bytes_uploaded = 0;
  uint64_t bytes_downloaded = 0;

  /// The counter of the sessions that ended for this reason.
  uint64_t& EndedBy(CloseReason reason) {
    switch (reason) {
      case FTP_CLOSE_PEER:
        return ended_by_peer;
      case FTP_CLOSE_IDLE:
        return ended_by_idle_timeout;
      case FTP_CLOSE_LOGINS:
        return ended_by_failed_logins;
      case FTP_CLOSE_SHUTDOWN:
        return ended_by_shutdown;
      case FTP_CLOSE_ERROR:
        return ended_by_error;
      default:
        return ended_otherwise;
    }
  }
};

}  // namespace harbix
