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

/// Where a session is with its client. Only an idle session reads the next command.
enum class SessionPhase {
  Idle,
  Checking,  ///< Waits for a worker to check a password.
  Staging,   ///< Goes on with the command once its reply has left, over as many events as needed.
  Transferring,  ///< A listing, download or upload has its data connection, or waits for it.
  Dismissed,     ///< Has had its last reply. Our side closes once that has left.
};

/// The command that a session is busy with, and how far it has got.
struct CCommandRecord {
  Command command = Command::Unknown;
  SessionPhase phase = SessionPhase::Idle;
  /// For a transfer, the device path of its file. While a password is checked, what an anonymous
  /// client gave as its identity.
  CString argument;

  uint64_t restart_offset = 0;
  uint64_t first_position = 0;  ///< Where in the file the transfer started.
  int next_unique_number = 0;   ///< For STOU before its name is found: the next one to try.
  CTime start_time = CTime::Now();

  /// The data socket's totals at the last sample.
  uint64_t bytes_sent = 0;
  uint64_t bytes_received = 0;

  struct Traffic {
    uint64_t sent;
    uint64_t received;
  };

  bool IsListing() const { return command == Command::List || command == Command::Nlst; }
  bool IsDownload() const { return command == Command::Retr; }
  bool IsUpload() const {
    return command == Command::Stor || command == Command::Stou || command == Command::Appe;
  }
  bool IsTransfer() const { return IsListing() || IsDownload() || IsUpload(); }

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
