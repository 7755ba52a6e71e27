#include "platform/core/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "platform/core/host_io.h"
#include "platform/core/location.h"
#include "platform/core/sharing.h"

namespace harbix {

class COpenFile {
 public:
  COpenFile(os::CDescriptor descriptor, const os::EntryStatus& status, const OpenMode& mode)
      : claim_(status.id, mode.access, mode.sharing),
        descriptor_(std::move(descriptor)),
        length_at_open_(status.size) {}

  os::CDescriptor& GetDescriptor() { return descriptor_; }
  os::CSharingClaim& GetClaim() { return claim_; }

  /// Before this opener changes the file's bytes. From then on its length is this opener's doing.
  void NoteChange() {
    claim_.NoteChange();
    length_at_open_.reset();
  }

  /// The length as the open left it, while this opener has changed nothing.
  std::optional<uint64_t> GetLengthAtOpen() const { return length_at_open_; }

 private:
  os::CSharingClaim claim_;
  os::CDescriptor descriptor_;
  std::optional<uint64_t> length_at_open_;
};

void OpenFileCloser::operator()(COpenFile* file) const {
  delete file;
}

namespace {

int ToOpenFlags(Access access) {
  if (access == Access::Read) return O_RDONLY;
  return access == Access::Write ? O_WRONLY : O_RDWR;
}

int ToWhence(SeekOrigin origin) {
  if (origin == SeekOrigin::Begin) return SEEK_SET;
  return origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
}

COpenFile& Require(const FileHandle& handle) {
  if (!handle) os::ThrowFileError(EBADF);
  return *handle;
}

int GetDescriptor(const FileHandle& handle) {
  return Require(handle).GetDescriptor().Get();
}

/// Before the change is made, so that no reader can see it unannounced.
int AnnounceChange(const FileHandle& handle) {
  Require(handle).NoteChange();
  return GetDescriptor(handle);
}

/// Judges the file that was really opened, whatever its name may stand for by now.
FileHandle Claim(os::CDescriptor descriptor, const OpenMode& mode) {
  const os::EntryStatus status = os::GetStatus(descriptor);
  if (status.folder) os::ThrowFileError(EISDIR);
  if (mode.access != Access::Read) os::RequireWritable(status);
  return FileHandle(new COpenFile(std::move(descriptor), status, mode));
}

FileHandle OpenOrThrow(CStringView path, const OpenMode& mode) {
  const os::Location location = os::Locate(path);
  const int flags = ToOpenFlags(mode.access);
  if (!os::FindRegularFile(location)) {
    if (mode.creation == Creation::OpenExisting) os::ThrowFileError(ENOENT);
    return Claim(os::CreateAt(location, flags, os::PUBLIC_FILE_MODE), mode);
  }

  FileHandle handle = Claim(os::OpenAt(location, flags), mode);
  if (mode.creation == Creation::CreateOrTruncate) {
    os::Checked(ftruncate(AnnounceChange(handle), 0));
  }
  return handle;
}

}  // namespace

bool CFile::Open(CStringView path, const OpenMode& mode, std::error_code* error) {
  handle_.reset();
  handle_ = os::OpenFile(path, mode, error);
  return IsOpen();
}

size_t CFile::Read(MutableBytes buffer) {
  return os::ReadFully(GetDescriptor(handle_), buffer);
}

void CFile::Write(Bytes data) {
  os::WriteFully(AnnounceChange(handle_), data);
}

uint64_t CFile::Seek(int64_t offset, SeekOrigin origin) {
  return os::Checked(lseek(GetDescriptor(handle_), offset, ToWhence(origin)));
}

void CFile::SetLength(uint64_t length) {
  os::Checked(ftruncate(AnnounceChange(handle_), static_cast<off_t>(length)));
}

bool CFile::HasChangedElsewhere() const {
  return Require(handle_).GetClaim().IsChangedElsewhere();
}

bool CFile::IsBeingChangedElsewhere() const {
  return Require(handle_).GetClaim().IsBeingChangedElsewhere();
}

bool CFile::IsCutShort() const {
  COpenFile& file = Require(handle_);
  const std::optional<uint64_t> length = file.GetLengthAtOpen();
  if (!length) return false;
  const auto position = os::Checked(lseek(file.GetDescriptor().Get(), 0, SEEK_CUR));
  return static_cast<uint64_t>(position) < *length;
}

void CFile::Close() {
  const FileHandle handle = std::move(handle_);
  if (handle && !handle->GetDescriptor().Close()) os::ThrowFileError(errno);
}

namespace os {

FileHandle OpenFile(CStringView path, const OpenMode& mode, std::error_code* error) {
  FileHandle handle;
  Attempt([&] { handle = OpenOrThrow(path, mode); }, error);
  return handle;
}

FileHandle OpenProgramFile() {
  FileHandle handle;
  Attempt([&] {
    CDescriptor program(Checked(open("/proc/self/exe", O_RDONLY | O_CLOEXEC)));
    handle = Claim(std::move(program), {.sharing = Sharing::ReadWrite});
  });
  return handle;
}

}  // namespace os
}  // namespace harbix
