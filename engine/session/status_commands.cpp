// The commands that only answer: NOOP, SYST, STAT, HELP and FEAT.

#include "engine/session/harbix_connection.h"
#include "engine/settings/setting_keys.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

// Line breaks fall before entries 0, 7, 14 and so on, and tabs separate the names within a line.
constexpr size_t COMMANDS_PER_HELP_LINE = 7;

// A value that is neither None nor Ssl is reported as TLS, so a mechanism added to the enum needs
// its own case here.
CStringView NameOf(SecurityMechanism mechanism) {
  if (mechanism == SecurityMechanism::None) return u"NONE";
  return mechanism == SecurityMechanism::Ssl ? u"SSL" : u"TLS";
}

}  // namespace

void CHarbixConnection::HandleNoop(const Request& request) {
  Reply(request, ReplyCode::Okay);
}

void CHarbixConnection::HandleSyst(const Request& request) {
  Reply(request, ReplyCode::SystemType, u"Windows_CE.");
}

void CHarbixConnection::HandleStat(const Request& request) {
  constexpr ReplyCode CODE = ReplyCode::SystemStatus;
  constexpr CStringView CLOSING = u"End status.";
  // This test comes first, so that while a transfer is busy STAT answers with one line about its
  // progress, whatever argument was given.
  if (IsTransferBusy()) {
    // Once the stream is done its position is not asked for, and the reply gives 0.
    const bool done = file_stream_.HasState(FTP_STREAM_DONE);
    Reply(request, CODE, Format("Position is {}.", done ? 0 : file_stream_.GetPosition()));
  } else if (request.argument.empty()) {
    SendListReply(request, CODE, u"Begin status:", DescribeSession(), CLOSING);
  } else {
    SendListReply(request, CODE, Format("Begin status of {}", request.argument), {}, CLOSING);
  }
}

void CHarbixConnection::HandleHelp(const Request& request) {
  if (!request.argument.empty()) {
    // An empty syntax text is what marks a command as unknown here, so a table entry without one
    // is answered like a misspelt name.
    const CStringView syntax = GetCommandSyntax(LookupCommand(request.argument));
    if (!syntax.empty()) return Reply(request, ReplyCode::Help, Format("Syntax: {}", syntax));
    return Reply(request, ReplyCode::NotImplemented,
                 Format("Unknown command {}.", request.argument));
  }
  CStringList lines;
  for (size_t i = 0; i < GetCommandCount(); ++i) {
    // Entry 0 passes this test and creates the first line, so `lines.back()` below never meets an
    // empty list. With 15 commands the lines hold 7, 7 and 1 names.
    if (i % COMMANDS_PER_HELP_LINE == 0) {
      lines.emplace_back(GetCommandName(i));
    } else {
      lines.back().append(u"\t").append(GetCommandName(i));
    }
  }
  SendListReply(request, ReplyCode::Help, u"The following commands are recognized:", lines,
                u"Send HELP <command> for additional information.");
}

void CHarbixConnection::HandleFeat(const Request& request) {
  if (!request.argument.empty()) return Reply(request, ReplyCode::BadArguments);
  CStringList features{u"UTF8"};
  // MODE Z is announced only while its switch is on; the other optional entries come from the
  // command table.
  if (IsEnabled(setting::SYS_DEFLATE_STATE)) features.emplace_back(u"MODE Z");
  for (size_t i = 0; i < GetCommandCount(); ++i) {
    if (IsFeatListed(i))
      features.push_back(Format("{} {}", GetCommandName(i), GetFeatParameter(i)));
  }
  features.emplace_back(u"TVFS");
  SendListReply(request, ReplyCode::SystemStatus, u"Extensions supported:", features, u"End");
}

// Reads `user_` without a check, so it must be set before this is called.
CStringList CHarbixConnection::DescribeSession() const {
  CStringList lines{Format("{} {}", PRODUCT_NAME, PRODUCT_VERSION)};
  // With a fixed address configured, the socket's own address is left out of the answer.
  if (!IsEnabled(setting::NET_FIX_IP_STATE)) {
    lines.push_back(u"Connected to " +
                    GetControlSocket().GetSockName().value_or(SocketAddress()).address);
  }
  if (const auto email = GetAdminEmail(GetSettings())) lines.push_back(u"Contact is " + *email);

  // Sent and received are the server's view: a download counts as sent. Listings are in neither
  // figure, because `CountTraffic` adds bytes only for uploads and downloads.
  const CSessionUser& user = *user_;
  lines.insert(
      lines.end(),
      {
          u"Logged in as " + user.name,
          Format("AUTH: {}", NameOf(state_.mechanism)),
          state_.type == Representation::Binary ? u"TYPE: BINARY" : u"TYPE: ASCII",
          state_.mode == FTP_MODE_Z ? u"MODE: DEFLATE" : u"MODE: STREAM",
          state_.structure == FileStructure::Record ? u"STRU: RECORD" : u"STRU: FILE",
          u"FORM: NON-PRINT",
          Format("{} bytes sent in {} download(s)", user.bytes_downloaded, user.files_downloaded),
          Format("{} bytes received in {} upload(s)", user.bytes_uploaded, user.files_uploaded),
          Format("{} bytes total in {} file(s)", user.bytes_downloaded + user.bytes_uploaded,
                 user.files_downloaded + user.files_uploaded),
      });
  return lines;
}

/// A multi-line reply whose inner lines are indented instead of numbered.
void CHarbixConnection::SendListReply(const Request& request, ReplyCode code, CStringView title,
                                      const CStringList& items, CStringView closing) {
  // The reply is reported with its code but without its text, before anything is written.
  OnReply(request.command, LogLevel::Information, code, {});
  // Code 211 with the title "End" would open with "211-End". Titles can carry the client's own
  // argument, and a line break in one would split the reply, hence `OnOneLine` here and for each
  // item.
  CString text = Format("{:03}-{}\r\n", ToNumber(code), OnOneLine(title));
  for (const CString& item : items) text += Format(" {}\r\n", OnOneLine(item));
  control_stream_.WriteLine(text + FormatReply(code, closing));
}

}  // namespace harbix
