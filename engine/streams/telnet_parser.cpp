#include "engine/streams/telnet_parser.h"

#include <algorithm>

#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr uint8_t END_SUBNEGOTIATION = 0xF0;
constexpr uint8_t DATA_MARK = 0xF2;
constexpr uint8_t BREAK = 0xF3;
constexpr uint8_t INTERRUPT_PROCESS = 0xF4;
constexpr uint8_t BEGIN_SUBNEGOTIATION = 0xFA;
constexpr uint8_t WILL = 0xFB;
constexpr uint8_t WONT = 0xFC;
constexpr uint8_t DO = 0xFD;
constexpr uint8_t DONT = 0xFE;

}  // namespace

void CTelnetParser::Parse(Bytes bytes, CFifoBuffer& data, CFifoBuffer& answers) {
  const auto mark = std::find(bytes.rbegin(), bytes.rend(), DATA_MARK);
  bool discarding = mark != bytes.rend();
  const size_t last_mark = discarding ? static_cast<size_t>(bytes.rend() - mark) - 1 : 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The earlier marks become Breaks, so that they end nothing.
    const uint8_t byte = i < last_mark && bytes[i] == DATA_MARK ? BREAK : bytes[i];
    if (Step(byte, discarding, answers)) data.Append(std::span(&byte, 1));
  }
}

bool CTelnetParser::Step(uint8_t byte, bool& discarding, CFifoBuffer& answers) {
  switch (state_) {
    case State::Data:
    case State::AfterCr:
      if (state_ == State::AfterCr && byte == 0) {
        state_ = State::Data;  // CR NUL stands for a bare CR.
        return false;
      }
      if (byte == TELNET_IAC) {
        state_ = State::Command;
        return false;
      }
      state_ = byte == '\r' ? State::AfterCr : State::Data;
      if (!discarding) return true;
      if (byte == DATA_MARK) discarding = false;
      return false;
    case State::Command:
      state_ = OnCommand(byte, discarding);
      return byte == TELNET_IAC && !discarding;
    case State::Option: {
      state_ = State::Data;
      const uint8_t answer[] = {TELNET_IAC, refusal_, byte};
      answers.Append(answer);
      break;
    }
    case State::SubOption:
      state_ = State::Sub;
      break;
    case State::Sub:
      if (byte == TELNET_IAC) state_ = State::SubCommand;
      break;
    case State::SubCommand:
      state_ = byte == END_SUBNEGOTIATION ? State::Data : State::Sub;
      break;
  }
  return false;
}

CTelnetParser::State CTelnetParser::OnCommand(uint8_t command, bool& discarding) {
  switch (command) {
    case WILL:
    case WONT:
      refusal_ = DONT;
      return State::Option;
    case DO:
    case DONT:
      refusal_ = WONT;
      return State::Option;
    case BEGIN_SUBNEGOTIATION:
      return State::SubOption;
    case INTERRUPT_PROCESS:
      throw CUserException("interrupted by the peer");
    case DATA_MARK:
      discarding = false;
      return State::Data;
    default:
      return State::Data;
  }
}

}  // namespace harbix
