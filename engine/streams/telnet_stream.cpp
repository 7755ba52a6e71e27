/*
 * Carries text lines over a socket. Input goes from the socket, through the Telnet parser if that
 * is on, into input_, where ReadLine looks for a line end. Output is encoded, gets its IAC bytes
 * doubled and waits in output_ until the socket takes it. The parser's answers share output_ with
 * the lines, so reading can also cause sending.
 */
#include "engine/streams/telnet_stream.h"

#include <algorithm>
#include <array>
#include <vector>

namespace harbix {
namespace {

constexpr std::string_view LINE_END = "\r\n";
constexpr size_t READ_BLOCK_SIZE = 1536;
constexpr size_t MAX_BYTES_PER_READ = 8192;
constexpr size_t MIN_OUTPUT_SIZE = 4096;

}  // namespace

void CFtpTelnetStream::AllocBuffers(size_t input_size, size_t output_size) {
  Open();
  input_.Alloc(input_size);
  output_.Alloc(output_size);
}

std::optional<CString> CFtpTelnetStream::ReadLineAvailable() {
  // Buffered lines go first, so a peer that has closed behind them still gets them all answered.
  const bool buffered = FindLineEnd().has_value();
  if (!buffered) ReadAvailable();
  std::optional<CString> line = ReadLine();
  // A buffered line was served without reading the socket, which may hold more, and further lines
  // may wait in input_. Neither would be noticed without another event.
  if (buffered || FindLineEnd()) GetSocket()->ResumeReceive();
  return line;
}

bool CFtpTelnetStream::IsLineTooLong() const {
  return input_.GetRoom() == 0 && !FindLineEnd();
}

void CFtpTelnetStream::DiscardInput() {
  input_.Reset();
  // The parser may be in the middle of a command whose start has just been dropped.
  parser_ = {};
}

void CFtpTelnetStream::WriteLine(CStringView text) {
  QueueLine(text);
  SendBuffer(output_);
}

bool CFtpTelnetStream::Flush(bool final) {
  // Drain comes first: the base class finishes only once no line is waiting here.
  return Drain(output_) && CFtpDataStream::Flush(final);
}

void CFtpTelnetStream::Reset() {
  CFtpDataStream::Reset();
  DiscardInput();
  output_.Reset();
  telnet_ = false;
}

void CFtpTelnetStream::QueueLine(CStringView text) {
  WriteData(AsBytes(ToCodePage(text).append(LINE_END)));
}

bool CFtpTelnetStream::MakeRoom(size_t size) {
  if (output_.GetRoom() < size) SendBuffer(output_);
  return output_.GetRoom() >= size;
}

void CFtpTelnetStream::ReadAvailable() {
  std::array<uint8_t, READ_BLOCK_SIZE> block;
  // The limit is tested between blocks, so with ample room five full blocks make 7680 and a sixth
  // brings the total to 9216. The cap keeps one busy peer from holding up the thread.
  for (size_t total = 0; total < MAX_BYTES_PER_READ && input_.GetRoom() > 0;) {
    const MutableBytes space = std::span(block).first(std::min(block.size(), input_.GetRoom()));
    const size_t count = Receive(space);
    ParseInput(space.first(count));
    // A block that was not filled means that the socket has no more for now.
    if (count < space.size()) return;
    total += count;
  }
}

void CFtpTelnetStream::ParseInput(Bytes bytes) {
  if (!telnet_) return input_.Append(bytes);
  parser_.Parse(bytes, input_, output_);
  // The answers went straight into output_, past WriteData, which would have doubled their IAC.
  SendBuffer(output_);
}

std::optional<CString> CFtpTelnetStream::ReadLine() {
  const std::optional<size_t> end = FindLineEnd();
  if (!end) return std::nullopt;

  // For "NOOP" with CR LF, end is 6 and the view holds the first 4 bytes. It points into input_,
  // so it must be converted before Consume.
  std::string_view bytes = AsChars(input_.GetFilled()).substr(0, *end - LINE_END.size());
  bytes = bytes.substr(0, bytes.find('\0'));
  // Whatever a client has turned on, a name that a listing gave in stray bytes names that file
  // again when the same bytes come back.
  CString line = FromCodePage(bytes);
  input_.Consume(*end);
  // An empty line has been consumed by now, so it cannot block the ones behind it.
  if (line.empty()) return std::nullopt;
  return line;
}

void CFtpTelnetStream::WriteData(Bytes bytes) {
  while (telnet_) {
    const size_t iac = AsChars(bytes).find(static_cast<char>(TELNET_IAC));
    if (iac == std::string_view::npos) break;
    // The first part ends with the IAC itself, and the next call queues the same byte again.
    Hold(bytes.first(iac + 1));
    Hold(bytes.subspan(iac, 1));
    bytes = bytes.subspan(iac + 1);
  }
  Hold(bytes);
}

void CFtpTelnetStream::Hold(Bytes bytes) {
  while (!bytes.empty()) {
    if (output_.GetRoom() == 0) SendBuffer(output_);
    if (output_.GetRoom() == 0) Grow();
    const Bytes part = bytes.first(std::min(bytes.size(), output_.GetRoom()));
    output_.Append(part);
    bytes = bytes.subspan(part.size());
  }
}

void CFtpTelnetStream::Grow() {
  // The waiting bytes are set aside and put back after Alloc, ahead of what Hold appends next. A
  // size of 1000 grows to 4096, and 4096 to 8192.
  const std::vector<uint8_t> waiting(output_.GetFilled().begin(), output_.GetFilled().end());
  output_.Alloc(std::max(output_.GetSize() * 2, MIN_OUTPUT_SIZE));
  output_.Append(waiting);
}

std::optional<size_t> CFtpTelnetStream::FindLineEnd() const {
  const Bytes bytes = input_.GetFilled();
  const auto end = std::adjacent_find(bytes.begin(), bytes.end(), [](uint8_t first, uint8_t next) {
    // A CR at the very end of the buffer matches nothing yet; its partner may come with the next
    // read.
    return first == '\r' && (next == '\n' || next == '\0');
  });
  if (end == bytes.end()) return std::nullopt;
  return static_cast<size_t>(end - bytes.begin()) + LINE_END.size();
}

CString OnOneLine(CStringView text) {
  CString line(text);
  std::replace_if(
      line.begin(), line.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u'?');
  return line;
}

}  // namespace harbix
