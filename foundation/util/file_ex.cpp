#include "foundation/util/file_ex.h"

#include "foundation/util/file_finder.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr uint32_t STATUS_ATTRIBUTES = 0x7F;

CTime KnownOr(std::optional<CTime> time, CTime substitute) {
  return time && *time != CTime() ? *time : substitute;
}

}  // namespace

CFileEx::CFileEx(CStringView path, const OpenMode& mode) {
  std::error_code error;
  if (!CFileEx::Open(path, mode, &error)) throw CFileException(error, ToCodePage(path));
}

bool CFileEx::Open(CStringView path, const OpenMode& mode, std::error_code* error) {
  OpenMode binary = mode;
  binary.text = false;
  if (!CFile::Open(MapPath(path), binary, error)) return false;
  SetFilePath(path);
  return true;
}

std::optional<CFileStatusEx> CFileEx::GetStatus(CStringView path) {
  CFileFinder finder;
  if (!finder.FindFile(path)) return std::nullopt;
  finder.FindNextFile();
  return DescribeEntry(finder);
}

CFileStatusEx CFileEx::DescribeEntry(const CFileFinder& finder) {
  const CTime last_write = finder.GetLastWriteTime().value_or(CTime());
  return {.creation_time = KnownOr(finder.GetCreationTime(), last_write),
          .last_write_time = last_write,
          .last_access_time = KnownOr(finder.GetLastAccessTime(), last_write),
          .size = finder.GetLength(),
          .attribute = static_cast<uint8_t>(finder.GetAttributes() & STATUS_ATTRIBUTES),
          .name = finder.GetFileName()};
}

void CFileEx::SetStatus(CStringView path, const CFileStatusEx& status) {
  const FileTimes times{.creation = status.creation_time,
                        .last_write = status.last_write_time,
                        .last_access = status.last_access_time};
  os::SetTimesAndAttributes(MapPath(path), times, status.attribute);
}

}  // namespace harbix
