// Questions about one file: SIZE, SITE MD5 and MDTM.

#include "engine/session/arguments.h"
#include "engine/session/harbix_connection.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"

namespace harbix {

void CHarbixConnection::HandleSize(const Request& request) {
  if (request.argument.empty()) return Reply(request, ReplyCode::BadArguments);
  if (state_.type == Representation::Ascii) {
    // The size is that of the converted text, and only reading all of it can tell.
    const bool opened = OpenForReading(request.argument, EntryUse::Inspect).has_value();
    if (!opened) return Reply(request, ReplyCode::ActionNotTaken);
    return BeginSecondStage(Command::Size);
  }
  const std::optional<CString> path = MapExistingFile(request.argument, EntryUse::Inspect);
  const std::optional<CFileStatusEx> status = path ? CFileEx::GetStatus(*path) : std::nullopt;
  if (!status) return Reply(request, ReplyCode::ActionNotTaken);
  Reply(request, ReplyCode::FileStatus, Format("{}", status->size));
}

void CHarbixConnection::HandleSite(const Request& request) {
  const CStringView file = GetCommandArgument(request.argument);
  if (file.empty()) return Reply(request, ReplyCode::BadArguments);
  if (!EqualsNoCase(GetFirstWord(request.argument), u"md5")) {
    return Reply(request, ReplyCode::SyntaxError);
  }
  const std::optional<CString> path = OpenForReading(file, EntryUse::Read, Digest::Md5);
  if (!path) return Reply(request, ReplyCode::ActionNotTaken);
  BeginSecondStage(Command::Site, *path);
}

void CHarbixConnection::HandleMdtm(const Request& request) {
  if (request.argument.empty()) return Reply(request, ReplyCode::BadArguments);
  const CStringView rest = GetCommandArgument(request.argument);
  const std::optional<CTime> stamp =
      rest.empty() ? std::nullopt : ParseMdtmTime(GetFirstWord(request.argument));

  const std::optional<CString> path = MapExistingFile(stamp ? rest : request.argument,
                                                      stamp ? EntryUse::Change : EntryUse::Inspect);
  std::optional<CFileStatusEx> status = path ? CFileEx::GetStatus(*path) : std::nullopt;
  if (status && stamp) {
    if (!CanWrite()) return Reply(request, ReplyCode::NameNotAllowed, u"Permission denied.");
    status->creation_time = status->last_write_time = *stamp;
    try {
      CFileEx::SetStatus(*path, *status);
      status = CFileEx::GetStatus(*path);  // The file system may not hold every date.
    } catch (const CFileException&) {
      status.reset();
    }
  }
  if (!status) return Reply(request, ReplyCode::ActionNotTaken);
  Reply(request, ReplyCode::FileStatus, FormatMdtmTime(status->last_write_time));
}

void CHarbixConnection::SizeStage() {
  if (file_stream_.Skip(STAGE_STEP_SIZE) > 0) return;
  EndSecondStage(ReplyCode::FileStatus, Format("{}", file_stream_.GetPosition()));
}

void CHarbixConnection::SiteMd5Stage() {
  if (file_stream_.Skip(STAGE_STEP_SIZE) > 0) return;
  EndSecondStage(ReplyCode::Okay, file_stream_.GetDigest());
}

/// Opens the file stream in the session's representation, and returns the file's device path.
std::optional<CString> CHarbixConnection::OpenForReading(CStringView argument, EntryUse use,
                                                         Digest digest) {
  const OpenMode mode{.sharing = Sharing::ReadWrite, .text = state_.type == Representation::Ascii};
  std::optional<CString> path = MapInsideShare(argument, use);
  if (!path || !file_stream_.Open(*path, mode, digest)) return std::nullopt;
  return path;
}

}  // namespace harbix
