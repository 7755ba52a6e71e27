/*
 * Sends a reply of one or more lines in portions. BeginMessage stores the code and the last line,
 * OpenFile may then add a body, and repeated calls of SendLines queue lines until more_ turns
 * false. OpenFile must come after BeginMessage, which closes the file of an earlier reply.
 */
#include "engine/streams/msg_stream.h"

#include "platform/core/exception.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr size_t MAX_FILE_LINE = 255;

/// Ample for a line with its code and end, even if Telnet doubles every byte of it.
constexpr size_t ROOM_PER_LINE = 1285;

}  // namespace

CFtpMsgStream::CFtpMsgStream(CSocketEx* socket) : CFtpTelnetStream(socket) {
  SetTelnet(true);
}

void CFtpMsgStream::BeginMessage(int code, CStringView final_text) {
  CloseFile();
  code_ = code;
  final_text_ = final_text;
  more_ = true;
}

bool CFtpMsgStream::OpenFile(CStringView path) {
  if (!file_.Open(path, {.sharing = Sharing::Read, .text = true})) return false;
  more_ = true;
  return true;
}

bool CFtpMsgStream::SendLines(int max_lines) {
  for (int sent = 0; more_ && sent < max_lines && MakeRoom(ROOM_PER_LINE); ++sent) SendLine();
  // Flush comes first, so that queued lines leave even while more are to follow.
  return Flush(false) && !more_;
}

void CFtpMsgStream::Reset() {
  CloseFile();
  CFtpTelnetStream::Reset();
  // Must follow the base class's Reset, which turns Telnet off.
  SetTelnet(true);
  more_ = false;
  final_text_.clear();
}

void CFtpMsgStream::SendLine() {
  if (const std::optional<CString> line = ReadFileLine()) {
    // With code 220, each line of the file starts with "220-" and the last line with "220 ", which
    // tells the client that the reply ends there.
    return QueueLine(Format("{:03}-{}", code_, OnOneLine(*line)));
  }
  more_ = false;
  CloseFile();
  if (!final_text_.empty()) QueueLine(Format("{:03} {}", code_, final_text_));
}

std::optional<CString> CFtpMsgStream::ReadFileLine() {
  if (!file_.IsOpen()) return std::nullopt;
  try {
    const std::optional<std::string> line = file_.ReadString(MAX_FILE_LINE);
    if (!line) return std::nullopt;
    return FromCodePage(line->substr(0, line->find('\0')));
  } catch (const CFileException&) {
    return std::nullopt;  // The reply must still get its last line.
  }
}

void CFtpMsgStream::CloseFile() {
  try {
    file_.Close();
  } catch (const CFileException&) {
    AddState(FTP_STREAM_FILE_ERROR);
  }
}

}  // namespace harbix
