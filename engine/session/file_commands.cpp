// Questions about one file: SIZE, SITE MD5 and MDTM.

#include "engine/session/arguments.h"
#include "engine/session/harbix_connection.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

/// Whether the last component holds `*` or `?`.
bool EndsInPattern(CStringView argument) {
  const size_t separator = argument.find_last_of(u"/\\");
  return argument.find_first_of(u"*?", separator == CStringView::npos ? 0 : separator + 1) !=
         CStringView::npos;
}

struct MdtmArguments {
  std::optional<CTime> stamp;  ///< Where the client sets the times.
  CStringView name;

  EntryUse GetUse() const { return stamp ? EntryUse::Change : EntryUse::Inspect; }
};

/// "MDTM name", or "MDTM stamp name" when the first word is a time.
MdtmArguments ParseMdtmArguments(CStringView argument) {
  const CStringView rest = GetCommandArgument(argument);
  const std::optional<CTime> stamp =
      rest.empty() ? std::nullopt : ParseMdtmTime(GetFirstWord(argument));
  return {stamp, stamp ? rest : argument};
}

}  // namespace

void CHarbixConnection::HandleSize(const Request& request) {
  if (request.argument.empty()) return Reply(request, ReplyCode::BadArguments);
  if (state_.type == Representation::Ascii) {
    // The size is that of the converted text, and only reading all of it can tell.
    const bool opened = OpenForReading(request.argument, EntryUse::Inspect).has_value();
    if (!opened) return Reply(request, ReplyCode::ActionNotTaken);
    return BeginSecondStage(Command::Size);
  }
  if (EndsInPattern(request.argument)) return BeginMatchSearch(request, request.argument);
  const std::optional<CString> path = MapExistingFile(request.argument, EntryUse::Inspect);
  const auto [code, text] = AnswerSize(path ? CFileEx::GetStatus(*path) : std::nullopt);
  Reply(request, code, text);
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
  const MdtmArguments arguments = ParseMdtmArguments(request.argument);
  if (EndsInPattern(arguments.name)) return BeginMatchSearch(request, arguments.name);
  const std::optional<CString> path = MapExistingFile(arguments.name, arguments.GetUse());
  const auto [code, text] =
      AnswerMdtm(path, path ? CFileEx::GetStatus(*path) : std::nullopt, arguments.stamp);
  Reply(request, code, text);
}

/// A pattern stands for the first entry that it matches, and only reading its folder can find that
/// one: the search takes as many events as the folder needs.
void CHarbixConnection::BeginMatchSearch(const Request& request, CStringView name) {
  BeginSecondStage(request.command, request.argument);
  first_match_ = std::make_unique<CSharePointFinder>(user_.get());
  first_match_->OpenSearch(ResolveFilePath(name));
}

/// Answers as for the entry that the search found, when it is a file.
void CHarbixConnection::MatchStage() {
  const SearchStep step = first_match_->StepNextFile();
  if (step == SearchStep::NotYet) return;
  std::optional<CFileStatusEx> match;
  if (step == SearchStep::Found && !first_match_->IsDirectory()) {
    match = CFileEx::DescribeEntry(*first_match_);
  }

  const CString argument = state_.current.argument;
  if (state_.current.command == Command::Size) {
    const std::optional<CString> path =
        match ? MapInsideShare(argument, EntryUse::Inspect) : std::nullopt;
    const auto [code, text] = AnswerSize(path ? match : std::nullopt);
    return EndSecondStage(code, text);
  }
  const MdtmArguments arguments = ParseMdtmArguments(argument);
  const std::optional<CString> path =
      match ? MapInsideShare(arguments.name, arguments.GetUse()) : std::nullopt;
  const auto [code, text] = AnswerMdtm(path, path ? match : std::nullopt, arguments.stamp);
  EndSecondStage(code, text);
}

CHarbixConnection::Answer CHarbixConnection::AnswerSize(
    const std::optional<CFileStatusEx>& status) const {
  if (!status) return {ReplyCode::ActionNotTaken, {}};
  return {ReplyCode::FileStatus, Format("{}", status->size)};
}

/// `path` is the file's device path, and `status` what it holds; a stamp sets its times first.
CHarbixConnection::Answer CHarbixConnection::AnswerMdtm(const std::optional<CString>& path,
                                                        std::optional<CFileStatusEx> status,
                                                        std::optional<CTime> stamp) const {
  if (status && stamp) {
    if (!CanWrite()) return {ReplyCode::NameNotAllowed, u"Permission denied."};
    status->creation_time = status->last_write_time = *stamp;
    try {
      CFileEx::SetStatus(*path, *status);
      status = CFileEx::GetStatus(*path);  // The file system may not hold every date.
    } catch (const CFileException&) {
      status.reset();
    }
  }
  if (!status) return {ReplyCode::ActionNotTaken, {}};
  return {ReplyCode::FileStatus, FormatMdtmTime(status->last_write_time)};
}

/// SIZE in ASCII counts the converted text, or, of a pattern, looks for its entry.
void CHarbixConnection::SizeStage() {
  if (first_match_) return MatchStage();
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
