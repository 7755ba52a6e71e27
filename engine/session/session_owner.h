#pragma once

#include <cstdint>

#include "foundation/settings/property_set.h"
#include "foundation/util/worker_pool.h"
#include "platform/core/clock.h"

namespace harbix {

class CHarbixConnection;

enum CloseReason : uint32_t {
  FTP_CLOSE_NONE = 0,  ///< Still open, or closed without a reason.
  FTP_CLOSE_PEER = 1,
  FTP_CLOSE_IDLE = 2,
  FTP_CLOSE_LOGINS = 3,
  FTP_CLOSE_SHUTDOWN = 4,
  FTP_CLOSE_ERROR = 5,
};

enum TransferFlag : uint8_t {
  FTP_XFER_DOWNLOAD = 0x01,
  FTP_XFER_UPLOAD = 0x02,
  FTP_XFER_MODEZ = 0x04,
  FTP_XFER_SECURE = 0x08,
  FTP_XFER_FAILED = 0x10,
  FTP_XFER_BINARY = 0x20,
  FTP_XFER_RESTARTED = 0x40,
};

/// One upload or download that has ended, well or badly.
struct TransferReport {
  CString user;  ///< For the anonymous user, the identity given as the password.
  uint8_t flags = 0;
  CString file;
  uint64_t file_bytes = 0;  ///< Read from the file or written to it.
  uint64_t data_bytes = 0;  ///< Carried by the data connection, both ways.
  CTime start;
  CTime end;
};

/// All that a session knows of its controller, which outlives it.
class CSessionOwner {
 public:
  virtual const CPropertySet& GetSettings() const = 0;

  /// At each tick while the session is open.
  virtual void UpdateSessionRecord(CHarbixConnection& session) = 0;

  /// At the second tick after the session has closed. The session is not destroyed in this call.
  virtual void ReleaseConnection(CHarbixConnection& session) = 0;

  /// A file counts when its transfer starts, bytes as they move.
  virtual void AddFileCounts(uint64_t uploaded, uint64_t downloaded) = 0;
  virtual void AddByteCounts(uint64_t uploaded, uint64_t downloaded) = 0;

  virtual void AddFileEvent(const TransferReport& report) = 0;

  /// Where the checks of passwords are made, away from the sessions' thread.
  virtual CWorkerPool& GetLoginWorkers() = 0;

 protected:
  ~CSessionOwner() = default;
};

}  // namespace harbix
