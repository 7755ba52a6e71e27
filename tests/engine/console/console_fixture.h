#pragma once

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/messages/statistics.h"
#include "engine/settings/setting_keys.h"
#include "platform/core/format.h"
#include "tests/engine/messages/wire.h"
#include "tests/support/peer.h"
#include "tests/support/reserved_port.h"
#include "tests/support/test_host.h"

namespace harbix::test {

inline constexpr CStringView CONSOLE_PASSWORD = u"Open Sesame";

inline std::string FrameHeader(uint32_t type, uint64_t payload_size) {
  std::string header;
  for (int byte = 0; byte < 8; ++byte) header += char((payload_size << 32 | type) >> 8 * byte);
  return header;
}

inline std::string Frame(uint32_t type, const std::string& payload) {
  return FrameHeader(type, payload.size()) + payload;
}

/// A request with the right password and the given flags set.
template <typename... Flags>
CFtpReqMsg Wish(Flags... flags) {
  CFtpReqMsg request;
  request.password = CONSOLE_PASSWORD;
  ((request.*flags = 1), ...);
  return request;
}

/// A schedule with the right password, switched on, with one speed for the whole week.
inline CFtpThrottleData FlatSchedule(int64_t speed) {
  CFtpThrottleData schedule;
  schedule.password = CONSOLE_PASSWORD;
  schedule.enabled = true;
  schedule.SetAllZoneSpeeds(speed);
  return schedule;
}

/// A management console with framing of its own.
class CConsole : public CPeer {
 public:
  using CPeer::CPeer;

  void Request(const CFtpReqMsg& request) { Send(Frame(FTP_MSG_REQUEST, Store(request))); }
  void Impose(const CFtpThrottleData& schedule) { Send(Frame(FTP_MSG_THROTTLE, Store(schedule))); }

  /// Throws when the next message is of another type.
  template <typename Message>
  Message Expect(MessageType type) {
    const std::string header = Receive(8);
    size_t size = 0;
    for (int byte = 7; byte >= 4; --byte) size = size << 8 | uint8_t(header[byte]);
    if (header != FrameHeader(type, size)) {
      throw std::runtime_error("got a message of type " + std::to_string(header[0]));
    }
    return Load<Message>(Receive(size));
  }

  /// Also proves that everything sent before has been dealt with, and has left no other answer.
  CFtpUserMsg AskSessionStats() {
    Request(Wish(&CFtpReqMsg::want_session_stats));
    return Expect<CFtpUserMsg>(FTP_MSG_USERSTATS);
  }
};

/// A host that asks for a console port before it initialises its controller. Tests call `Start`.
/// The port stays reserved for the test, so that no other program on the machine takes it first.
class ConsoleFixture : public testing::Test {
 protected:
  ConsoleFixture() {
    host_.Set(setting::SYS_CONSOLE_STATE, u"true");
    host_.Set(setting::SYS_CONSOLE_PORT, Format("{}", port_));
    host_.Set(setting::SYS_CONSOLE_PASS, CONSOLE_PASSWORD);
  }

  CTestHost host_;
  const CReservedPort reserved_port_;
  const uint16_t port_ = reserved_port_.Get();
};

}  // namespace harbix::test
