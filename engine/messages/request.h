#pragma once

#include <cstdint>

#include "engine/messages/message.h"
#include "platform/core/text.h"

namespace harbix {

/// The families of hourly histories. All but the first have two members, numbered 0 and 1.
enum HistoryKind : uint8_t {
  FTP_HIST_NONE = 0,
  FTP_HIST_SHAREPOINT = 1,  ///< Percent in use; one history for each share point.
  FTP_HIST_NETWORK = 2,     ///< Bytes received, bytes sent.
  FTP_HIST_SESSIONS = 4,    ///< Connections accepted, connections rejected.
  FTP_HIST_TRANSFERS = 8,   ///< Files uploaded, files downloaded.
  FTP_HIST_RESERVED = 0x10,
};

/// What a console wants from the engine. A flag is set when it is anything but 0.
class CFtpReqMsg : public CFtpMsgObject {
 public:
  static constexpr uint8_t VERSION = 5;

  CFtpReqMsg() : CFtpMsgObject(VERSION) {}

  void Reset() { *this = CFtpReqMsg(); }

  /// Adds a later request to this one. Nothing that still waits to be served is lost.
  void Merge(const CFtpReqMsg& incoming);

  void ClearReport();
  void ClearDisconnect();

  CString password;

  uint8_t want_system_info = 0;
  uint8_t want_os_info = 0;
  uint8_t want_sessions = 0;
  uint8_t want_events = 0;
  uint8_t want_share_points = 0;
  uint8_t want_transfer_stats = 0;
  uint8_t want_session_stats = 0;
  uint8_t want_network_stats = 0;
  uint8_t want_schedule = 0;
  uint8_t want_file_events = 0;

  /// Asks for a single history: a `HistoryKind` and a member of that family.
  uint8_t report_kind = FTP_HIST_NONE;
  int32_t report_index = NO_INDEX;

  /// Two actions on the session with this id and peer address. The engine ignores the second.
  uint8_t disconnect = 0;
  uint8_t second_action = 0;
  int32_t session_index = NO_INDEX;
  CString session_address;

  uint8_t reserved[2] = {};

 private:
  void ExchangeFields(CArchive& archive) override;
};

}  // namespace harbix
