#include "engine/streams/file_stream.h"

#include <algorithm>
#include <system_error>

#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr size_t BINARY_CHUNK_LIMIT = 32768;
constexpr size_t TEXT_CHUNK_LIMIT = 1024;

}  // namespace

void CFtpFileStream::AllocBuffer(size_t size) {
  CFtpDataStream::Open();
  buffer_.Alloc(size);
}

bool CFtpFileStream::Open(CStringView path, const OpenMode& mode, Digest digest) {
  Begin();
  if (!file_.Open(path, mode)) {
    Abort();
    return false;
  }
  if (digest == Digest::Md5) Md5Init(md5_);
  digest_ = digest;
  return true;
}

void CFtpFileStream::Close() {
  if (!file_.IsOpen()) return;
  if (digest_ == Digest::Md5) Md5Final(md5_);
  try {
    file_.Close();
  } catch (const CFileException&) {
    AddState(FTP_STREAM_FILE_ERROR);
  }
}

void CFtpFileStream::ReplaceContents() {
  // Some file systems write a file out at its close once it has been cut, which halves the speed
  // of an upload. A new file has nothing to cut.
  replace_pending_ = GetFileLength().value_or(1) > 0;
}

bool CFtpFileStream::Seek(uint64_t offset) {
  try {
    position_ = file_.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin);
    return position_ == offset;
  } catch (const CFileException&) {
    AddState(FTP_STREAM_FILE_ERROR);
    return false;
  }
}

std::optional<uint64_t> CFtpFileStream::GetFileLength() {
  try {
    const uint64_t current = file_.Seek(0, SeekOrigin::Current);
    const uint64_t length = file_.Seek(0, SeekOrigin::End);
    file_.Seek(static_cast<int64_t>(current), SeekOrigin::Begin);
    return length;
  } catch (const CFileException&) {
    AddState(FTP_STREAM_FILE_ERROR);
    return std::nullopt;
  }
}

size_t CFtpFileStream::Skip(size_t max_size) {
  const size_t count = ReadFromFile(max_size);
  buffer_.Reset();
  return count;
}

bool CFtpFileStream::SendChunk() {
  try {
    for (size_t left = GetChunkLimit(); left > 0 && file_.IsOpen() && buffer_.GetRoom() > 0;) {
      left -= ReadFromFile(left);
    }
  } catch (const CFileException&) {
    FailOnFile();
    return false;
  }

  if (!file_.IsOpen()) {
    if (!Flush(true)) return true;
    AddState(FTP_STREAM_DONE);
    return false;
  }
  // Text comes in small chunks. They share a write, which costs far more than converting them.
  if (buffer_.GetRoom() > 0) {
    GetSocket()->ResumeSend();
  } else {
    SendBuffer(buffer_);
  }
  return true;
}

bool CFtpFileStream::ReceiveChunk() {
  if (!file_.IsOpen()) return false;
  const size_t limit = GetChunkLimit();
  try {
    for (size_t total = 0; total < limit && ReceiveIntoBuffer(buffer_) > 0;) {
      total += buffer_.GetFill();
      WriteToFile();
    }
  } catch (const CFileException&) {
    FailOnFile();
    return false;
  }
  return true;
}

bool CFtpFileStream::FinishUpload(bool ended_in_order) {
  if (!IsTransferring()) return false;
  // What the socket's layers or the decompressor still hold goes in first. Compressed input may
  // yield nothing for a while, so either count moving is progress.
  const auto progress = [this] { return position_ + GetBytesReceived(); };
  for (uint64_t before = progress(); ReceiveChunk() && progress() != before;) before = progress();
  const bool whole = ended_in_order && IsInputComplete();
  // An empty file is an upload too.
  if (whole && file_.IsOpen()) {
    try {
      CutForReplacement();
    } catch (const CFileException&) {
      FailOnFile();
    }
  }
  Close();
  return whole && !HasState(FTP_STREAM_FILE_ERROR);
}

bool CFtpFileStream::Flush(bool final) {
  return Drain(buffer_) && CFtpDataStream::Flush(final);
}

void CFtpFileStream::Reset() {
  digest_ = Digest::None;
  replace_pending_ = false;
  Close();
  CFtpDataStream::Reset();
  buffer_.Reset();
  position_ = 0;
}

size_t CFtpFileStream::ReadFromFile(size_t max_size) {
  const MutableBytes space = buffer_.GetFreeSpace().first(std::min(max_size, buffer_.GetRoom()));
  if (space.empty()) return 0;

  const size_t count = file_.Read(space);
  // What was read may belong to another version than what came before it, and an end may be only
  // where an unfinished upload has got to, or where another program has cut the file, as log
  // rotation does. The client would take any of them for the file.
  if (file_.HasChangedElsewhere() || (count == 0 && HasEndedEarly())) {
    throw CFileException(std::make_error_code(std::errc::io_error));
  }
  Account(space.first(count));
  buffer_.Commit(count);
  // An upload reads to the end only to find the place where it will write.
  if (count == 0 && !file_.IsWritable()) Close();
  return count;
}

bool CFtpFileStream::HasEndedEarly() const {
  return file_.IsBeingChangedElsewhere() || file_.IsCutShort();
}

void CFtpFileStream::WriteToFile() {
  CutForReplacement();
  file_.Write(buffer_.GetFilled());
  Account(buffer_.GetFilled());
  buffer_.Reset();
}

void CFtpFileStream::Account(Bytes bytes) {
  if (digest_ == Digest::Md5) Md5Update(md5_, bytes);
  position_ += bytes.size();
}

size_t CFtpFileStream::GetChunkLimit() const {
  return file_.IsText() ? TEXT_CHUNK_LIMIT : BINARY_CHUNK_LIMIT;
}

void CFtpFileStream::FailOnFile() {
  Close();
  AddState(FTP_STREAM_FILE_ERROR);
}

void CFtpFileStream::CutForReplacement() {
  if (std::exchange(replace_pending_, false)) file_.SetLength(0);
}

}  // namespace harbix
