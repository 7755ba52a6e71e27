#include "engine/console/frame.h"

#include "platform/core/archive.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

/// The type is sent as 32 bits, of which a receiver looks at the lowest 8.
constexpr size_t GAP_AFTER_TYPE = 3;

void ExchangeHeader(CArchive archive, ConsoleMsgHeader& header) {
  archive.Exchange(header.type);
  archive.Skip(GAP_AFTER_TYPE);
  archive.Exchange(header.payload_size);
}

}  // namespace

std::optional<ConsoleMsgHeader> ReadFrameHeader(Bytes bytes) {
  if (bytes.size() < ConsoleMsgHeader::SIZE) return std::nullopt;
  ConsoleMsgHeader header;
  ExchangeHeader(CArchive::ForLoading(bytes), header);
  return header;
}

std::optional<size_t> WriteFrame(MutableBytes block, MessageType type, CFtpMsgObject& message) {
  try {
    CArchive archive = CArchive::ForStoring(block);
    archive.Skip(ConsoleMsgHeader::SIZE);
    message.Serialize(archive);

    const size_t frame_size = archive.GetPosition();
    ConsoleMsgHeader header{type, static_cast<uint32_t>(frame_size - ConsoleMsgHeader::SIZE)};
    ExchangeHeader(CArchive::ForStoring(block), header);
    return frame_size;
  } catch (const CException&) {
    return std::nullopt;
  }
}

bool ReadFrame(Bytes frame, CFtpMsgObject& message) {
  try {
    CArchive archive = CArchive::ForLoading(frame);
    archive.Skip(ConsoleMsgHeader::SIZE);
    message.Serialize(archive);
    return true;
  } catch (const CException&) {
    return false;
  }
}

}  // namespace harbix
