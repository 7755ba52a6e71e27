#pragma once

// The messages that carry figures. Their totals count from the last start of the service, except
// for the network's, which count from the start of the program.

#include <cstdint>

#include "engine/messages/message.h"
#include "engine/messages/timed_value.h"
#include "platform/core/text.h"

namespace harbix {

/// A single history, named as in the request that asked for it.
class CFtpReportMsg : public CFtpMsgObject {
 public:
  uint8_t kind = 0;
  int32_t index = 0;
  TimedValues samples;

 private:
  void ExchangeFields(CArchive& archive) override;
};

/// Files and bytes moved. "Uploaded" is from a client to the server.
class CFtpXferMsg : public CFtpMsgObject {
 public:
  uint64_t files_uploaded = 0;
  uint64_t files_downloaded = 0;
  uint64_t bytes_uploaded = 0;
  uint64_t bytes_downloaded = 0;
  uint64_t reserved[5] = {};
  TimedValues downloads_per_hour;
  TimedValues uploads_per_hour;

 private:
  void ExchangeFields(CArchive& archive) override;
};

/// Connections, and why sessions ended.
class CFtpUserMsg : public CFtpMsgObject {
 public:
  uint64_t active = 0;
  uint64_t rejected = 0;
  uint64_t accepted = 0;
  uint64_t ended_by_idle_timeout = 0;
  uint64_t ended_by_error = 0;
  uint64_t ended_by_peer = 0;
  uint64_t ended_by_shutdown = 0;
  uint64_t ended_otherwise = 0;
  uint64_t ended_by_failed_logins = 0;
  uint64_t reserved_a = 0;
  uint32_t pool_size = 0;
  uint32_t reserved_b[4] = {};
  TimedValues accepted_per_hour;
  TimedValues rejected_per_hour;

 private:
  void ExchangeFields(CArchive& archive) override;
};

/// Where the FTP service listens, and the traffic of all sockets together.
class CFtpNetMsg : public CFtpMsgObject {
 public:
  CString listen_address;
  uint64_t bytes_received = 0;
  uint64_t bytes_sent = 0;
  uint32_t reserved_a[2] = {};
  uint32_t socket_count = 0;
  uint32_t reserved_b[2] = {};
  uint32_t listen_port = 0;
  uint32_t reserved_c = 0;
  uint8_t reserved_d = 0;
  uint32_t reserved_e[6] = {};
  TimedValues received_per_hour;
  TimedValues sent_per_hour;

 private:
  void ExchangeFields(CArchive& archive) override;
};

}  // namespace harbix
