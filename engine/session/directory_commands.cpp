// Moving about the directories and changing their entries: CWD, CDUP, PWD, MKD, RMD, DELE, RNFR,
// RNTO.

#include "engine/session/harbix_connection.h"
#include "engine/settings/setting_keys.h"
#include "engine/vfs/file_operations.h"
#include "foundation/util/path.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

ReplyCode Outcome(bool done) {
  return done ? ReplyCode::FileActionOkay : ReplyCode::ActionNotTaken;
}

// Everything before the last separator; a path without one comes back whole.
CStringView GetParent(CStringView path) {
  return path.substr(0, path.rfind(PATH_SEPARATOR));
}

}  // namespace

void CHarbixConnection::HandleCwd(const Request& request) {
  // CDUP and XCUP are CWD to "..", and an argument behind them is ignored.
  const CStringView path = request.command == Command::Cdup ? u".." : request.argument;
  if (path.empty() || path.find_first_of(u"*?") != CStringView::npos) {
    return Reply(request, ReplyCode::BadArguments);
  }
  if (!IsDirectory(path)) return Reply(request, ReplyCode::ActionNotTaken);

  // The directory changes only after every test has passed, so a refused CWD leaves the session
  // where it was.
  state_.directory = ResolvePath(path);
  OnReply(request.command, LogLevel::Information, ReplyCode::FileActionOkay, state_.directory);
  // The message file is looked up relative to the current directory, so this must follow the
  // change above.
  SendMessageReply(ReplyCode::FileActionOkay, GetDirectoryMessage());
}

// Shows the path with "/" between its parts. A directory named a"b appears as a""b, and an empty
// result, the root, as "/".
void CHarbixConnection::HandlePwd(const Request& request) {
  CString shown;
  for (const char16_t c : ResolveFilePath(u".")) {
    shown += c == PATH_SEPARATOR ? u'/' : c;
    if (c == u'"') shown += c;  // Doubled, or the client would take it for the end of the name.
  }
  Reply(request, ReplyCode::PathName,
        Format("\"{}\" is current directory.", shown.empty() ? CString(u"/") : shown));
}

void CHarbixConnection::HandleMkd(const Request& request) {
  if (!MayChange(request, CanWrite())) return;
  ReplyCode code = ReplyCode::DirectoryExists;
  // A directory that is already there gets a reply code of its own, and nothing is created.
  if (!IsDirectory(request.argument)) {
    const std::optional<CString> path = MapInsideShare(request.argument, EntryUse::Change);
    if (!path || !CreateFsDirectory(*path)) return Reply(request, ReplyCode::ActionNotTaken);
    code = ReplyCode::PathName;
  }
  Reply(request, code, GetReplyText(code, request.argument));
}

void CHarbixConnection::HandleRmd(const Request& request) {
  if (!MayChange(request, CanDelete())) return;
  const std::optional<CString> path = MapInsideShare(request.argument, EntryUse::Change);
  // The order matters: `*path` may be read only once the path is known to exist. A name that is no
  // directory fails here, before anything is removed.
  Reply(request, Outcome(path && IsDirectory(request.argument) && RemoveFsDirectory(*path)));
}

void CHarbixConnection::HandleDele(const Request& request) {
  if (!MayChange(request, CanDelete())) return;
  const std::optional<CString> path = MapExistingFile(request.argument, EntryUse::Change);
  Reply(request, Outcome(path && DeleteFsFile(*path)));
}

// Checks that the source could be renamed but stores nothing. RNTO takes the name from the
// previous command's argument and maps it anew.
void CHarbixConnection::HandleRnfr(const Request& request) {
  if (!CanRename()) return Reply(request, ReplyCode::ActionNotTaken);
  if (request.argument.empty() || !IsValidArgumentPath(request.argument)) {
    return Reply(request, ReplyCode::BadArguments);
  }
  Reply(request, MapRenameSource(request.argument) ? ReplyCode::FileActionPending
                                                   : ReplyCode::ActionNotTaken);
}

void CHarbixConnection::HandleRnto(const Request& request) {
  if (!CanRename()) return Reply(request, ReplyCode::ActionNotTaken);
  // No source comes from an empty argument, or from an entry that has vanished since RNFR. Both
  // count as a bad sequence.
  const std::optional<CString> source = MapRenameSource(GetPreviousArgument(Command::Rnfr));
  if (!source) return Reply(request, ReplyCode::BadSequence);

  // An entry stays in its directory, and on this file system "a" and "A" are two of those. The move
  // itself refuses a target that exists.
  const std::optional<CString> target = MapInsideShare(request.argument, EntryUse::Change);
  // The target is tested before `*target` is read, and the move comes last. Renaming b to c within
  // one directory passes; a target in another directory fails on the parents.
  const bool moved = !request.argument.empty() && IsValidArgumentPath(request.argument) && target &&
                     GetParent(*source) == GetParent(*target) && MoveFsFile(*source, *target);
  Reply(request, moved ? ReplyCode::FileActionOkay : ReplyCode::NameNotAllowed);
}

/// What MKD, RMD and DELE check first. When this is false the command has been refused.
bool CHarbixConnection::MayChange(const Request& request, bool has_right) {
  // Without the right, the answer is the same whatever the argument, so a missing name is reported
  // only to those who have the right. Once this returns false, the caller must not reply again.
  if (has_right && request.argument.empty()) {
    Reply(request, ReplyCode::BadArguments);
    return false;
  }
  if (!has_right || !IsValidArgumentPath(request.argument)) {
    Reply(request, ReplyCode::ActionNotTaken);
    return false;
  }
  return true;
}

// Used by RNFR and RNTO, so both judge the source by the same rules. Files and directories both
// qualify.
std::optional<CString> CHarbixConnection::MapRenameSource(CStringView argument) const {
  const bool exists = !argument.empty() && IsValidArgumentPath(argument) &&
                      (IsFile(argument) || IsDirectory(argument));
  return exists ? MapInsideShare(argument, EntryUse::Change) : std::nullopt;
}

/// The device path of the current directory's message file.
std::optional<CString> CHarbixConnection::GetDirectoryMessage() const {
  // No value when the setting is off or the directory has no such file. The name is relative, so
  // the answer follows `state_.directory`.
  return IsEnabled(setting::SYS_CWD_MSG_STATE) ? MapExistingFile(u".message", EntryUse::Read)
                                               : std::nullopt;
}

}  // namespace harbix
