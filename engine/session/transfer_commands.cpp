// The commands that start and stop a transfer: LIST, NLST, RETR, STOR, STOU, APPE, REST, ALLO,
// ABOR.

#include <algorithm>

#include "engine/session/harbix_connection.h"
#include "foundation/util/numbers.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

/// How many steps of its search, each a bounded part of the folder, STOU takes in one event, and
/// how many of the names that it found free it looks up again. A look-up walks the whole path and
/// costs about as much as answering a NOOP, an entry read a fraction of that; every other session
/// is served between any two events.
constexpr int NUMBERED_SEARCH_STEPS = 8;
constexpr int UNIQUE_NAMES_PER_STEP = 2;

}  // namespace

void CHarbixConnection::HandleList(const Request& request) {
  CStringView argument = request.argument;
  if (argument.starts_with(u'-')) argument = GetCommandArgument(argument);
  CString pattern = ResolveFilePath(argument.empty() ? u"*" : argument);

  CSharePointFinder finder = MakeFinder();
  if (pattern.find_first_of(u"*?") == CString::npos && finder.FindFile(pattern)) {
    finder.FindNextFile();
    if (finder.IsDirectory()) pattern += u"\\*";
  }

  const bool names_only = request.command == Command::Nlst;
  const ListingForm form = names_only ? ListingForm::NamesOnly : ListingForm::Long;
  if (!list_stream_.OpenListing(pattern, form)) return Reply(request, ReplyCode::FileBusy);
  list_stream_.SetMode(state_.mode);
  const CCommandRecord saved = state_.current;
  SetCurrentCommand(request.command, SessionPhase::Transferring, pattern);
  if (!OpenDataConnection(Representation::Ascii)) RestoreCurrentCommand(saved);
}

void CHarbixConnection::HandleRetr(const Request& request) {
  if (request.argument.empty()) return Reply(request, ReplyCode::BadArguments);
  const std::optional<CString> path = OpenForReading(request.argument, EntryUse::Read);
  if (!path) return Reply(request, ReplyCode::ActionNotTaken);
  file_stream_.SetMode(state_.mode);
  BeginSecondStage(Command::Retr, *path, GetRestOffset());
}

void CHarbixConnection::HandleStore(const Request& request) {
  if (!CanWrite()) return Reply(request, ReplyCode::NameNotAllowed, u"Permission denied.");
  const uint64_t offset = GetRestOffset();
  if (request.command == Command::Stou) return BeginUniqueSearch(request, offset);
  const std::optional<CString> name = ChooseStorePath(request, offset);
  if (name && !OpenUpload(request.command, *name, offset)) {
    Reply(request, ReplyCode::ActionNotTaken);
  }
}

void CHarbixConnection::HandleRest(const Request& request) {
  const std::optional<int64_t> offset = ParseDecimal64(request.argument);
  if (!offset) return Reply(request, ReplyCode::BadArguments);
  Reply(request, ReplyCode::FileActionPending,
        Format("Restarting at {} bytes. Send STOR or RETR to start transfer.", *offset));
}

void CHarbixConnection::HandleAllo(const Request& request) {
  Reply(request,
        ParseDecimal64(request.argument) ? ReplyCode::Superfluous : ReplyCode::BadArguments);
}

void CHarbixConnection::HandleAbor(const Request& request) {
  // A transfer is owed its own reply even if its connection has just gone, or is yet to come.
  const bool aborted = HasDataConnection() || IsTransferBusy();
  DropTransfer();
  if (aborted) Reply(request, ReplyCode::TransferAborted);
  Reply(request, ReplyCode::TransferComplete);
}

void CHarbixConnection::RetrStage() {
  if (MoveToStart(state_.current.restart_offset) && StartFileTransfer()) AddFileCounts(0, 1);
}

void CHarbixConnection::StoreStage() {
  const Command command = state_.current.command;
  if (command == Command::Stou && state_.current.argument.empty()) return SearchUniqueName();
  std::optional<uint64_t> offset;
  if (command != Command::Appe) offset = state_.current.restart_offset;
  if (!MoveToStart(offset)) return;

  const CString& path = state_.current.argument;
  const CString text =
      command == Command::Stou ? u"FILE: " + path.substr(path.rfind(u'\\') + 1) : CString();
  if (StartFileTransfer(text)) AddFileCounts(1, 0);
}

/// Opens the file that an upload writes to, and leaves the second stage that starts the transfer.
bool CHarbixConnection::OpenUpload(Command command, CStringView name, uint64_t restart_offset) {
  const OpenMode mode{.access = Access::ReadWrite,
                      .sharing = Sharing::Read,
                      .creation = Creation::OpenOrCreate,
                      .text = state_.type == Representation::Ascii};
  const std::optional<CString> path = MapInsideShare(name, EntryUse::Change);
  if (!path || !file_stream_.Open(*path, mode)) return false;
  // A client behind a translating router may never get its data connection, and tries again.
  if (command != Command::Appe && restart_offset == 0) file_stream_.ReplaceContents();
  file_stream_.SetMode(state_.mode);
  BeginSecondStage(command, *path, restart_offset);
  return true;
}

/// The name that STOR or APPE writes to. Nothing when the command has been refused.
std::optional<CString> CHarbixConnection::ChooseStorePath(const Request& request,
                                                          uint64_t restart_offset) {
  const auto refuse = [&](ReplyCode code) {
    Reply(request, code);
    return std::nullopt;
  };
  if (request.argument.empty() || !IsValidArgumentPath(request.argument)) {
    return refuse(ReplyCode::BadArguments);
  }
  if (IsDirectory(request.argument)) return refuse(ReplyCode::ActionNotTaken);

  const bool exists = IsFile(request.argument);
  if (exists && !CanOverwrite()) return refuse(ReplyCode::NameNotAllowed);
  if (restart_offset > 0 && request.command == Command::Appe) {
    return refuse(ReplyCode::InvalidRestart);
  }
  if (restart_offset > 0 && !exists) return refuse(ReplyCode::FileActionAborted);
  return CString(request.argument);
}

/// STOU looks for the first free numbered name over as many events as that takes. Its record has
/// no path until the name is found, and its search ends with the record.
void CHarbixConnection::BeginUniqueSearch(const Request& request, uint64_t restart_offset) {
  if (!request.argument.empty() || restart_offset > 0) {
    return Reply(request,
                 request.argument.empty() ? ReplyCode::InvalidRestart : ReplyCode::SyntaxError);
  }
  BeginSecondStage(Command::Stou);
  numbered_names_ = std::make_unique<CNumberedNames>(user_.get(), state_.directory);
}

/// Reads on in the folder and then looks up the lowest names that it lacked, since another client
/// may have taken one meanwhile. The free one is opened at once, before anybody else can take it.
void CHarbixConnection::SearchUniqueName() {
  if (!numbered_names_->Read(NUMBERED_SEARCH_STEPS)) return;
  int& number = state_.current.next_unique_number;
  for (int lookups = 0; lookups < UNIQUE_NAMES_PER_STEP; ++lookups) {
    const std::optional<int> free = numbered_names_->FindFree(number);
    if (!free) return EndSecondStage(ReplyCode::FileActionAborted);
    number = *free + 1;
    const CString name = FormatNumberedName(*free);
    if (NamesEntry(name)) continue;
    if (!OpenUpload(Command::Stou, name, 0)) EndSecondStage(ReplyCode::ActionNotTaken);
    return;
  }
}

/// Takes a step towards `offset` or, without one, the end of the file. False while more steps are
/// needed, and when the command has been refused.
bool CHarbixConnection::MoveToStart(std::optional<uint64_t> offset) {
  const auto refuse = [this](ReplyCode code) {
    EndSecondStage(code);
    return false;
  };
  // An offset into a text file counts converted bytes, and only reading can find that place.
  if (offset && IsTextFileTransfer()) {
    const uint64_t left = *offset - file_stream_.GetPosition();
    if (left > 0 && file_stream_.Skip(std::min<uint64_t>(left, STAGE_STEP_SIZE)) == 0) {
      return refuse(ReplyCode::InvalidRestart);
    }
    return file_stream_.GetPosition() == *offset;
  }

  const std::optional<uint64_t> length = file_stream_.GetFileLength();
  if (!length) return refuse(ReplyCode::ActionNotTaken);
  if (offset > length) return refuse(ReplyCode::InvalidRestart);
  return file_stream_.Seek(offset.value_or(*length)) || refuse(ReplyCode::ActionNotTaken);
}

bool CHarbixConnection::StartFileTransfer(CStringView text) {
  state_.current.phase = SessionPhase::Transferring;
  state_.current.first_position = file_stream_.GetPosition();
  return OpenDataConnection(state_.type, text);
}

uint64_t CHarbixConnection::GetRestOffset() const {
  return ParseDecimal64(GetPreviousArgument(Command::Rest)).value_or(0);
}

}  // namespace harbix
