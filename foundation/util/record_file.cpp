#include "foundation/util/record_file.h"

#include "foundation/util/file_ex.h"
#include "platform/core/archive.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr uint8_t FORMAT_VERSION = 1;

using HeaderBytes = std::array<uint8_t, 24>;

struct Header {
  uint8_t version = FORMAT_VERSION;
  int64_t count = 0;

  void Exchange(CArchive archive) {
    constexpr size_t RESERVED_AFTER_VERSION = 7;
    archive.Exchange(version);
    archive.Skip(RESERVED_AFTER_VERSION);
    archive.Exchange(count);
  }
};

}  // namespace

bool LoadRecordFile(CStringView path, std::vector<FileRecord>& records) try {
  CFileEx file(path, {.access = Access::Read});
  HeaderBytes bytes{};
  if (file.Read(bytes) != bytes.size()) return false;
  Header header;
  header.Exchange(CArchive::ForLoading(bytes));
  if (header.version != FORMAT_VERSION) return false;

  // Only the lower half of the count is significant.
  FileRecord record{};
  for (auto left = static_cast<int32_t>(header.count); left > 0; --left) {
    if (file.Read(record) != record.size()) break;
    records.push_back(record);
  }
  return true;
} catch (const CException&) {
  return false;
}

bool SaveRecordFile(CStringView path, std::span<const FileRecord> records) try {
  CFileEx file(path, {.access = Access::ReadWrite, .creation = Creation::CreateOrTruncate});
  HeaderBytes bytes{};
  Header{.count = std::ssize(records)}.Exchange(CArchive::ForStoring(bytes));
  file.Write(bytes);
  for (const FileRecord& record : records) file.Write(record);
  file.Close();
  return true;
} catch (const CException&) {
  return false;
}

}  // namespace harbix
