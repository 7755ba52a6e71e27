#include "engine/streams/ftp_file.h"

#include <algorithm>
#include <array>

namespace harbix {
namespace {

constexpr size_t READ_AHEAD_SIZE = 8192;

/// The LF that `text` starts with, or else what comes before its first LF.
Bytes FirstPiece(Bytes text, size_t max_size) {
  const size_t before_lf = AsChars(text).find('\n');
  return text.first(std::min({std::max<size_t>(before_lf, 1), text.size(), max_size}));
}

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
    Bytes piece = FirstPiece(ahead, buffer.size() - line.size);
    if (piece.front() == '\n' && !after_cr_) {
      piece = AsBytes("\r");  // The LF is not taken yet; behind its CR it will no longer be lone.
    } else {
      ahead = ahead.subspan(piece.size());
    }
    std::ranges::copy(piece, buffer.subspan(line.size).begin());
    line.size += piece.size();
    line.complete = piece.back() == '\n';
    after_cr_ = piece.back() == '\r';
  }
  if (!ahead.empty()) CFileEx::Seek(-static_cast<int64_t>(ahead.size()), SeekOrigin::Current);
  return line;
}

void CFtpFile::ResetTextState() {
  mode_ = {};
  after_cr_ = false;
}

}  // namespace harbix
