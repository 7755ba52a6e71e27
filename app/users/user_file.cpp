#include "app/users/user_file.h"

#include <optional>

#include "foundation/util/path.h"
#include "platform/core/archive.h"
#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "platform/core/staged_file.h"

namespace harbix {
namespace {

constexpr uint8_t CLEAR_USER_FILE_VERSION = 1;
constexpr uint8_t USER_FILE_VERSION = 2;

constexpr size_t HEADER_SIZE = 8;
constexpr size_t HEADER_RESERVED_SIZE = 3;
constexpr size_t CLEAR_RECORD_SIZE = 88;
constexpr size_t RECORD_SIZE = 121;

struct Header {
  uint8_t version = USER_FILE_VERSION;
  uint32_t count = 0;
};

void ExchangeHeader(CArchive& archive, Header& header) {
  archive.Exchange(header.version);
  archive.Skip(HEADER_RESERVED_SIZE);
  archive.Exchange(header.count);
}

/// A field of `max_length` code units and a terminator, which a damaged file may lack.
void ExchangeText(CArchive& archive, CString& text, size_t max_length) {
  text.resize(max_length);
  for (char16_t& unit : text) archive.Exchange(unit);
  archive.Skip(sizeof(char16_t));
  if (const size_t end = text.find(u'\0'); end != CString::npos) text.resize(end);
}

void ExchangeRecord(CArchive& archive, UserRecord& user) {
  ExchangeText(archive, user.name, MAX_USER_NAME_LENGTH);
  PasswordVerifier& verifier = user.password;
  archive.Exchange(verifier.log2_cost, verifier.block_size, verifier.parallelism);
  for (uint8_t& byte : verifier.salt) archive.Exchange(byte);
  for (uint8_t& byte : verifier.digest) archive.Exchange(byte);
  archive.Exchange(user.rights);
}

void LoadClearRecord(CArchive& archive, UserRecord& user) {
  CString password;
  ExchangeText(archive, user.name, MAX_USER_NAME_LENGTH);
  ExchangeText(archive, password, MAX_PASSWORD_LENGTH);
  archive.Exchange(user.rights);
  user.password = MakeVerifier(password);
}

/// Reads the file's next `size` bytes as one item. Nothing when the file ends first.
template <typename Item>
std::optional<Item> ReadItem(CFile& file, size_t size, void (*load)(CArchive&, Item&)) {
  std::vector<uint8_t> bytes(size);
  if (file.Read(bytes) != size) return std::nullopt;
  CArchive archive = CArchive::ForLoading(bytes);
  Item item;
  load(archive, item);
  return item;
}

bool AppendUsers(CFile& file, std::vector<UserRecord>& users) {
  const std::optional<Header> header = ReadItem(file, HEADER_SIZE, ExchangeHeader);
  if (!header) return false;
  const bool clear = header->version == CLEAR_USER_FILE_VERSION;
  if (!clear && header->version != USER_FILE_VERSION) return false;

  for (uint32_t i = 0; i < header->count; ++i) {
    std::optional<UserRecord> user = clear ? ReadItem(file, CLEAR_RECORD_SIZE, LoadClearRecord)
                                           : ReadItem(file, RECORD_SIZE, ExchangeRecord);
    if (!user) return false;
    users.push_back(std::move(*user));
  }
  return true;
}

}  // namespace

UserFileContents ReadUserFile(CStringView path) {
  UserFileContents contents;
  CFile file;
  if (!file.Open(ResolveSettingPath(path), {.access = Access::Read, .sharing = Sharing::None}))
    return contents;
  try {
    contents.complete = AppendUsers(file, contents.users);
  } catch (const CFileException&) {
    contents.complete = false;
  }
  return contents;
}

bool WriteUserFile(CStringView path, const std::vector<UserRecord>& users) {
  std::vector<uint8_t> bytes(HEADER_SIZE + users.size() * RECORD_SIZE);
  CArchive archive = CArchive::ForStoring(bytes);
  Header header{.count = static_cast<uint32_t>(users.size())};
  ExchangeHeader(archive, header);
  for (UserRecord user : users) ExchangeRecord(archive, user);

  try {
    CStagedFile(ResolveSettingPath(path), bytes, Visibility::OwnerOnly).Commit();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

}  // namespace harbix
