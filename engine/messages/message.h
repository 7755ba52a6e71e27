#pragma once

#include <cstdint>

#include "platform/core/archive.h"
#include "platform/core/clock.h"

namespace harbix {

/// Names the class of a frame's payload, which does not say so itself.
enum MessageType : uint8_t {
  FTP_MSG_NONE = 0,
  FTP_MSG_REQUEST = 1,
  FTP_MSG_SYSINFO = 2,
  FTP_MSG_OSINFO = 3,
  FTP_MSG_CONNECTION = 4,
  FTP_MSG_EVENT = 5,
  FTP_MSG_SHAREPOINT = 6,
  FTP_MSG_REPORT = 7,
  FTP_MSG_XFERSTATS = 8,
  FTP_MSG_USERSTATS = 9,
  FTP_MSG_NETSTATS = 10,
  FTP_MSG_THROTTLE = 11,
  FTP_MSG_FILEEVENT = 12,
};

/// Stands for "none" in an id or an index. A record with this id ends a list.
constexpr int32_t NO_INDEX = -1;

/// The base of whatever crosses the console link. Messages are plain values.
///
/// A new version of a message only appends fields. A reader therefore leaves the fields that an
/// older writer lacks as they are, and never looks at what a newer one has added.
class CFtpMsgObject {
 public:
  virtual ~CFtpMsgObject() = default;

  /// Stores or loads the message. Throws `CArchiveException` when it does not fit or is cut short;
  /// a message that failed to load is good for nothing.
  void Serialize(CArchive& archive) {
    archive.Exchange(version, creation_time);
    ExchangeFields(archive);
  }

  uint8_t version;
  CTime creation_time = CTime::Now();

 protected:
  explicit CFtpMsgObject(uint8_t current_version = 1) : version(current_version) {}
  CFtpMsgObject(const CFtpMsgObject&) = default;
  CFtpMsgObject& operator=(const CFtpMsgObject&) = default;

 private:
  /// Lists the class's own fields in wire order, as far as `version` has them.
  virtual void ExchangeFields(CArchive& archive) = 0;
};

}  // namespace harbix
