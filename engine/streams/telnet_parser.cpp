/*
 * Runs each byte through a state machine that tells data from Telnet commands. GetNextState holds
 * the transitions, and Step adds the effects: it queues a refusal or reports the byte as data. The
 * state stays in the object between calls, so bytes must arrive in order.
 */
#include "engine/streams/telnet_parser.h"

#include <utility>

#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr uint8_t END_SUBNEGOTIATION = 0xF0;
constexpr uint8_t DATA_MARK = 0xF2;
constexpr uint8_t INTERRUPT_PROCESS = 0xF4;
constexpr uint8_t BEGIN_SUBNEGOTIATION = 0xFA;
constexpr uint8_t WILL = 0xFB;
constexpr uint8_t WONT = 0xFC;
constexpr uint8_t DO = 0xFD;
constexpr uint8_t DONT = 0xFE;

}  // namespace

void CTelnetParser::Parse(Bytes bytes, CFifoBuffer& data, CFifoBuffer& answers) {
  const size_t kept_from = FindEndOfLastDataMark(bytes);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Step must run for the dropped bytes too: they may hold commands to answer, and state_ has to
    // follow them.
    if (Step(bytes[i], answers) && i >= kept_from) data.Append(bytes.subspan(i, 1));
  }
}

size_t CTelnetParser::FindEndOfLastDataMark(Bytes bytes) const {
  // A copy, so that this look ahead leaves the parser where it was for the real pass.
  State state = state_;
  size_t end = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // For "A", IAC, DM, "B" the mark is at index 2, so end becomes 3 and only "B" is kept. If the
    // IAC came with the call before, a mark at index 0 gives 1.
    if (state == State::Command && bytes[i] == DATA_MARK) end = i + 1;
    state = GetNextState(state, bytes[i]);
  }
  return end;
}

bool CTelnetParser::Step(uint8_t byte, CFifoBuffer& answers) {
  const State state = std::exchange(state_, GetNextState(state_, byte));
  switch (state) {
    case State::Data:
      return byte != TELNET_IAC;
    case State::AfterCr:
      return byte != TELNET_IAC && byte != 0;  // CR NUL stands for a bare CR.
    case State::Command:
      if (byte == INTERRUPT_PROCESS) throw CUserException("interrupted by the peer");
      // An offer (WILL) is refused with DONT, and a request (DO) with WONT. The option's byte may
      // come only with the next call, so the choice waits in a member.
      if (byte == WILL || byte == WONT) refusal_ = DONT;
      if (byte == DO || byte == DONT) refusal_ = WONT;
      return byte == TELNET_IAC;
    case State::Option: {
      const uint8_t answer[] = {TELNET_IAC, refusal_, byte};
      answers.Append(answer);
      return false;
    }
    case State::SubOption:
    case State::Sub:
    case State::SubCommand:
      return false;
  }
  return false;
}

CTelnetParser::State CTelnetParser::GetNextState(State state, uint8_t byte) {
  switch (state) {
    case State::Data:
    case State::AfterCr:
      if (byte == TELNET_IAC) return State::Command;
      if (state == State::AfterCr && byte == 0) return State::Data;
      return byte == '\r' ? State::AfterCr : State::Data;
    case State::Command:
      if (byte == WILL || byte == WONT || byte == DO || byte == DONT) return State::Option;
      return byte == BEGIN_SUBNEGOTIATION ? State::SubOption : State::Data;
    case State::Option:
      return State::Data;
    case State::SubOption:
      // The option byte is passed over unread, so that a value of 0xFF does not count as IAC.
      return State::Sub;
    case State::Sub:
      return byte == TELNET_IAC ? State::SubCommand : State::Sub;
    case State::SubCommand:
      // A doubled IAC is content here and leads back to Sub.
      return byte == END_SUBNEGOTIATION ? State::Data : State::Sub;
  }
  return State::Data;
}

}  // namespace harbix
