#pragma once

#include <cstdint>
#include <optional>

#include "engine/session/command_table.h"
#include "engine/streams/data_stream.h"
#include "platform/core/clock.h"

namespace harbix {

enum class Representation { Ascii, Binary };
enum class FileStructure { File, Record };
enum class Protection { Clear, Confidential, Private };
enum class SecurityMechanism { None, Ssl, Tls };

/// The command that a session is busy with. NLST runs as LIST; STOU and APPE run as STOR.
struct CCommandRecord {
  Command command = Command::Noop;
  CString argument;  ///< For a transfer, the device path of its file.

  /// More is to be done once the control connection's output has left.
  bool stage_pending = false;

  uint64_t restart_offset = 0;
  uint64_t first_position = 0;  ///< Where in the file the transfer started.
  CTime start_time = CTime::Now();

  /// The data socket's totals at the last sample.
  uint64_t bytes_sent = 0;
  uint64_t bytes_received = 0;

  struct Traffic {
    uint64_t sent;
    uint64_t received;
  };

  /// Reads the socket's totals, and returns what has moved since the last sample.
  Traffic Sample(const CSocketEx& socket) {
    const Traffic before{bytes_sent, bytes_received};
    bytes_sent = socket.GetBytesSent();
    bytes_received = socket.GetBytesReceived();
    return {bytes_sent - before.sent, bytes_received - before.received};
  }
};

/// What a client builds up in a session, with the values that it starts from and REIN returns to.
struct SessionState {
  CCommandRecord current;

  /// Nothing is stored for REST, RNFR and PBSZ: the next command looks at the previous line.
  CString line;
  CString previous_line;

  bool logged_in = false;
  int failed_logins = 0;
  CString directory = u"\\";  ///< A virtual path that ends with a separator.

  Representation type = Representation::Ascii;
  TransferMode mode = FTP_MODE_STREAM;
  FileStructure structure = FileStructure::File;
  bool utf8 = false;
  bool utf8_name_list = false;

  SecurityMechanism mechanism = SecurityMechanism::None;
  Protection protection = Protection::Clear;
  bool data_channel_verified = false;

  /// The data connection's bytes, delivered and received, at the last tick.
  uint64_t data_progress = 0;

  bool passive = false;
  bool epsv_only = false;
  std::optional<SocketAddress> active_address;

  /// When the pause after the last error reply began.
  std::optional<CTime> pause_start;

  /// The dispatcher turned a receive event away, and needs another when it can read again.
  bool input_held = false;
};

}  // namespace harbix
