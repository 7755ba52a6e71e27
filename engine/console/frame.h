#pragma once

// On the console link each message travels as a frame: an 8-byte header, then the message in its
// archive form. Frames follow each other with nothing between them.

#include <cstdint>
#include <optional>

#include "engine/messages/message.h"
#include "platform/core/bytes.h"

namespace harbix {

struct ConsoleMsgHeader {
  static constexpr size_t SIZE = 8;

  /// A number without a name in `MessageType` can arrive too.
  uint8_t type = FTP_MSG_NONE;
  uint32_t payload_size = 0;

  uint64_t GetFrameSize() const { return uint64_t{SIZE} + payload_size; }
};

constexpr size_t MAX_FRAME_SIZE = 65535;

/// The header that `bytes` start with; nothing while they are too few.
std::optional<ConsoleMsgHeader> ReadFrameHeader(Bytes bytes);

/// Builds a frame at the start of `block` and returns its size; nothing when it does not fit.
std::optional<size_t> WriteFrame(MutableBytes block, MessageType type, CFtpMsgObject& message);

/// Loads the payload of one whole frame. False when it is no such message.
bool ReadFrame(Bytes frame, CFtpMsgObject& message);

}  // namespace harbix
