#include "engine/streams/ftp_file.h"

#include <algorithm>
#include <array>

namespace harbix {
namespace {

constexpr size_t READ_AHEAD_SIZE = 8192;

}  // namespace

bool CFtpFile::Open(CStringView path, const OpenMode& mode, std::error_code* error) {
  ResetTextState();
  if (!CFileEx::Open(path, mode, error)) return false;
  mode_ = mode;
  return true;
}

size_t CFtpFile::Read(MutableBytes buffer) {
  return IsText() ? ReadText(buffer, false).size : CFileEx::Read(buffer);
}

void CFtpFile::Write(Bytes data) {
  if (data.empty()) return;
  CFileEx::Write(data);
  after_cr_ = false;
}

uint64_t CFtpFile::Seek(int64_t offset, SeekOrigin origin) {
  after_cr_ = false;
  return CFileEx::Seek(offset, origin);
}

void CFtpFile::Close() {
  ResetTextState();
  CFileEx::Close();
}

std::optional<std::string> CFtpFile::ReadString(size_t max_size) {
  std::vector<uint8_t> buffer(max_size);
  buffer.resize(ReadLine(buffer).size);
  if (buffer.empty()) return std::nullopt;

  // Either half of a line end may stand alone, where the limit falls between the two.
  std::string text(AsChars(buffer));
  if (text.ends_with('\n')) text.pop_back();
  if (text.ends_with('\r')) text.pop_back();
  return text;
}

CFtpFile::Line CFtpFile::ReadText(MutableBytes buffer, bool one_line) {
  std::array<uint8_t, READ_AHEAD_SIZE> block;
  Bytes ahead;
  Line line;
  while (line.size < buffer.size() && !(one_line && line.complete)) {
    if (ahead.empty()) {
      const MutableBytes space =
          std::span(block).first(std::min(block.size(), buffer.size() - line.size));
      ahead = space.first(CFileEx::Read(space));
      if (ahead.empty()) break;
    }
    // A lone LF is not taken yet: it gets its CR first, and then is no longer lone.
    const bool lone_lf = ahead.front() == '\n' && !after_cr_;
    const uint8_t byte = lone_lf ? '\r' : ahead.front();
    if (!lone_lf) ahead = ahead.subspan(1);
    buffer[line.size++] = byte;
    after_cr_ = byte == '\r';
    line.complete = byte == '\n';
  }
  if (!ahead.empty()) CFileEx::Seek(-static_cast<int64_t>(ahead.size()), SeekOrigin::Current);
  return line;
}

void CFtpFile::ResetTextState() {
  mode_ = {};
  after_cr_ = false;
}

}  // namespace harbix
