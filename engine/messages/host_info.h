#pragma once

// Two messages about the machine. The engine fixes only their layout: what the fields mean is up to
// a host that fills them and its console. So they are named by type and numbered in wire order.

#include <cstdint>

#include "engine/messages/message.h"
#include "platform/core/text.h"

namespace harbix {

/// Information about the system; see `CHarbixController::FillSysMsg`.
class CFtpSysMsg : public CFtpMsgObject {
 public:
  static constexpr uint8_t VERSION = 3;

  CFtpSysMsg() : CFtpMsgObject(VERSION) {}

  uint8_t bytes[3] = {};
  uint64_t quantities[3] = {};
  int32_t number = 0;
  CString text;
  CTime time;

 private:
  void ExchangeFields(CArchive& archive) override;
};

/// Information about the operating system; see `CHarbixController::FillOsMsg`.
class CFtpOsMsg : public CFtpMsgObject {
 public:
  static constexpr uint8_t VERSION = 2;

  CFtpOsMsg() : CFtpMsgObject(VERSION) {}

  uint8_t bytes[2] = {};
  uint32_t numbers[6] = {};
  uint64_t quantities[2][4] = {};
  CString texts[4];

 private:
  void ExchangeFields(CArchive& archive) override;
};

}  // namespace harbix
