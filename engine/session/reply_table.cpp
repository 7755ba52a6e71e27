#include "engine/session/reply_table.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr CStringView PLACEHOLDER = u"%s";

struct ReplyText {
  int code;
  CStringView text;
};

constexpr ReplyText REPLY_TEXT_TABLE[] = {
    {110, u"Restart marker reply."},
    {120, u"Service ready in nnn minutes."},
    {125, u"Data connection already open; transfer starting."},
    {150, u"File status okay; about to open data connection."},
    {200, u"Command okay."},
    {202, u"Command not implemented, superfluous at this site."},
    {211, u"System status, or system help reply."},
    {212, u"Directory status."},
    {213, u"File status."},
    {214, u"Help message."},
    {215, u"NAME system type."},
    {220, u"Service ready for new user."},
    {221, u"Service closing control connection."},
    {225, u"Data connection open; no transfer in progress."},
    {226, u"Closing data connection."},
    {227, u"Entering passive mode (h1,h2,h3,h4,p1,p2)."},
    {229, u"Entering extended passive mode (<d><d><d><tcp-port><d>)."},
    {230, u"User logged in, proceed."},
    {232, u"User logged in, authorized by security data exchange."},
    {234, u"Security data exchange complete."},
    {250, u"Requested file action okay, completed."},
    {257, u"\"%s\" directory created."},
    {331, u"User name okay, need password."},
    {332, u"Need account for login."},
    {334, u"Authentication method accepted, security data required."},
    {350, u"Requested file action pending further information."},
    {421, u"Service not available, closing control connection."},
    {425, u"Can't open data connection."},
    {426, u"Connection closed; transfer aborted."},
    {431, u"Need some unavailable resource to process security."},
    {435, u"Connection closed; failed security check (certificate, etc)."},
    {450, u"Requested file action not taken."},
    {451, u"Requested action aborted: local error in processing."},
    {452, u"Requested action not taken. Insufficient storage space in system."},
    {500, u"Syntax error, command unrecognized."},
    {501, u"Syntax error in parameters or arguments."},
    {502, u"Command not implemented."},
    {503, u"Bad sequence of commands."},
    {504, u"Command not implemented for that parameter."},
    {521, u"\"%s\" directory already exists; taking no action."},
    {522, u"Network protocol not supported, use (1)."},
    {530, u"Not logged in."},
    {532, u"Need account for storing files."},
    {533, u"Command protection level denied for policy reasons."},
    {534, u"Request denied for policy reasons."},
    {535, u"Failed security check (hash, sequence, etc)."},
    {536, u"Requested PROT level not supported by mechanism."},
    {537, u"Command protection level not supported by security mechanism."},
    {550, u"Requested action not taken."},
    {551, u"Requested action aborted: page type unknown."},
    {552, u"Requested file action aborted."},
    {553, u"Requested action not taken. File name not allowed."},
    {554, u"Requested action not taken: Invalid REST parameter."},
    {555, u"Requested action not taken: TYPE or STRU mismatch."},
};

static_assert(std::ranges::is_sorted(REPLY_TEXT_TABLE, {}, &ReplyText::code));

/// The texts by code, up to the highest that has one. Codes without a record have empty texts.
constexpr auto ReplyTexts = [] {  // NOLINT(readability-identifier-naming): the table's own name
  std::array<CStringView, std::end(REPLY_TEXT_TABLE)[-1].code + 1> texts{};
  for (const ReplyText& entry : REPLY_TEXT_TABLE) texts.at(entry.code) = entry.text;
  return texts;
}();

}  // namespace

CStringView GetReplyText(ReplyCode code) {
  const auto number = static_cast<size_t>(ToNumber(code));
  return number < ReplyTexts.size() ? ReplyTexts[number] : CStringView();
}

CString GetReplyText(ReplyCode code, CStringView directory) {
  CString text(GetReplyText(code));
  const size_t place = text.find(PLACEHOLDER);
  return place != CString::npos ? text.replace(place, PLACEHOLDER.size(), directory) : text;
}

CString FormatReply(ReplyCode code, CStringView text) {
  return Format("{:03} {}", ToNumber(code), text.empty() ? GetReplyText(code) : text);
}

}  // namespace harbix
