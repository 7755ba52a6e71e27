#include "engine/streams/telnet_parser.h"

#include <algorithm>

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
  const auto last_mark = std::find(bytes.rbegin(), bytes.rend(), DATA_MARK);
  const auto first_kept = static_cast<size_t>(bytes.rend() - last_mark);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (Step(bytes[i], answers) && i >= first_kept) data.Append(bytes.subspan(i, 1));
  }
}

bool CTelnetParser::Step(uint8_t byte, CFifoBuffer& answers) {
  switch (state_) {
    case State::Data:
    case State::AfterCr: {
      const bool padding = state_ == State::AfterCr && byte == 0;
      state_ = byte == '\r' ? State::AfterCr : State::Data;
      if (byte == TELNET_IAC) state_ = State::Command;
      return !padding && byte != TELNET_IAC;
    }
    case State::Command:
      state_ = OnCommand(byte);
      return byte == TELNET_IAC;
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

CTelnetParser::State CTelnetParser::OnCommand(uint8_t command) {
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
    default:
      return State::Data;
  }
}

}  // namespace harbix
