#pragma once

#include <cstdint>

#include "foundation/util/fifo_buffer.h"

namespace harbix {

/// "Interpret as command": starts every Telnet command, and is doubled where it is data.
inline constexpr uint8_t TELNET_IAC = 0xFF;

/// Separates Telnet commands from the data around them, and refuses every option. A command may be
/// split between two calls.
class CTelnetParser {
 public:
  /// Appends the data in `bytes` to `data`, and what the peer must be told to `answers`.
  ///
  /// A Data Mark in `bytes` asks for the data in front of it to be dropped. Only the last one of a
  /// call counts: those before it are taken for a Break. The dropping starts with the call and
  /// ends at that mark, if the mark stands where data or a command may, and never reaches into
  /// the next call.
  ///
  /// Throws `CUserException` for Interrupt Process and `CMemoryException` for a full buffer.
  void Parse(Bytes bytes, CFifoBuffer& data, CFifoBuffer& answers);

 private:
  enum class State { Data, AfterCr, Command, Option, SubOption, Sub, SubCommand };

  /// Returns whether `byte` is data to keep.
  bool Step(uint8_t byte, bool& discarding, CFifoBuffer& answers);
  State OnCommand(uint8_t command, bool& discarding);

  State state_ = State::Data;
  uint8_t refusal_ = 0;
};

}  // namespace harbix
