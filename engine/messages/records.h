#pragma once

// The messages that reach a console as the items of a list.

#include <cstdint>

#include "engine/messages/message.h"
#include "engine/messages/timed_value.h"
#include "platform/core/text.h"

namespace harbix {

/// An active session. Its creation time is when the session started.
class CFtpConnMsg : public CFtpMsgObject {
 public:
  int32_t id = NO_INDEX;  ///< What a disconnect request calls the session.
  uint8_t secured = 0;    ///< The control connection runs under TLS.
  int32_t minutes = 0;    ///< Since the session started.
  CString user;           ///< For an anonymous user, the address given as a password.
  CString peer;
  CString last_command;
  CString directory;

 private:
  void ExchangeFields(CArchive& archive) override;
};

/// An entry of the event log.
class CFtpEventMsg : public CFtpMsgObject {
 public:
  int32_t id = NO_INDEX;
  uint16_t code = 0;
  CString text;

 private:
  void ExchangeFields(CArchive& archive) override;
};

/// A share point.
class CFtpSharePtMsg : public CFtpMsgObject {
 public:
  static constexpr uint8_t VERSION = 2;

  CFtpSharePtMsg() : CFtpMsgObject(VERSION) {}

  int32_t id = NO_INDEX;
  CString name;
  CString path;  ///< The real directory.
  uint32_t reserved = 0;
  uint64_t space_total = 0;
  uint64_t space_part = 0;
  TimedValues usage_history;  ///< The part as a percentage of the total.

 private:
  void ExchangeFields(CArchive& archive) override;
};

/// A transfer that has ended, well or badly.
class CFtpFileEventMsg : public CFtpMsgObject {
 public:
  static constexpr uint8_t KIND_TRANSFER = 1;

  int32_t sequence = NO_INDEX;
  uint8_t flags = 0;  ///< `FTP_XFER_*`
  uint8_t kind = 0;
  CString file;
  CString user;  ///< For an anonymous user, the address given as a password.
  CTime start = creation_time;
  CTime end = creation_time;
  uint64_t file_bytes = 0;  ///< Read from the file or written to it.
  uint64_t data_bytes = 0;  ///< Carried by the data connection.

 private:
  void ExchangeFields(CArchive& archive) override;
};

}  // namespace harbix
