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
  /// A Data Mark (IAC DM, whose IAC may have come with the call before) asks for the data in front
  /// of it to be dropped: everything from the start of the call up to the last mark in it. The
  /// dropping never reaches back into an earlier call or on into the next. The byte of the mark
  /// without its IAC is plain data, a letter in many code pages.
  ///
  /// Throws `CUserException` for Interrupt Process and `CMemoryException` for a full buffer.
  void Parse(Bytes bytes, CFifoBuffer& data, CFifoBuffer& answers);

 private:
  enum class State { Data, AfterCr, Command, Option, SubOption, Sub, SubCommand };

  /// Where the data behind the last Data Mark of `bytes` begins; 0 without a mark.
  size_t FindEndOfLastDataMark(Bytes bytes) const;

  /// Returns whether `byte` is data.
  bool Step(uint8_t byte, CFifoBuffer& answers);
  static State GetNextState(State state, uint8_t byte);

  State state_ = State::Data;
  uint8_t refusal_ = 0;
};

}  // namespace harbix
