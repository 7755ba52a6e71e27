// How data and names are represented: TYPE, MODE, STRU and OPTS.

#include "engine/session/arguments.h"
#include "engine/session/harbix_connection.h"
#include "engine/settings/setting_keys.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr CStringView UNKNOWN_OPTION = u"Option not recognized.";

/// What answers an argument that is none of a command's choices.
ReplyCode RefusalOf(CStringView choice) {
  return choice.empty() ? ReplyCode::BadArguments : ReplyCode::ParameterNotImplemented;
}

}  // namespace

void CHarbixConnection::HandleType(const Request& request) {
  const CString type = ToUpper(request.argument);
  if (type == u"I" || type == u"L 8") {
    state_.type = Representation::Binary;
  } else if (type == u"A" || type == u"AN" || type == u"N" || type == u"AT" || type == u"T") {
    state_.type = Representation::Ascii;
  } else {
    return Reply(request, RefusalOf(type));
  }
  Reply(request, ReplyCode::Okay, Format("Type set to {}.", type));
}

void CHarbixConnection::HandleMode(const Request& request) {
  const CString mode = ToUpper(request.argument);
  if (mode != u"S" && mode != u"Z") return Reply(request, RefusalOf(mode));
  if (mode == u"Z" && !IsEnabled(setting::SYS_DEFLATE_STATE)) {
    return Reply(request, ReplyCode::DeniedByPolicy);
  }
  state_.mode = mode == u"Z" ? FTP_MODE_Z : FTP_MODE_STREAM;
  Reply(request, ReplyCode::Okay, Format("Mode set to {}.", mode));
}

void CHarbixConnection::HandleStru(const Request& request) {
  const CString structure = ToUpper(request.argument);
  if (structure != u"F" && structure != u"R") return Reply(request, RefusalOf(structure));
  state_.structure = structure == u"R" ? FileStructure::Record : FileStructure::File;
  Reply(request, ReplyCode::Okay, Format("File structure set to {}.", structure));
}

void CHarbixConnection::HandleOpts(const Request& request) {
  switch (LookupCommand(request.argument)) {
    case Command::Unknown:
      break;
    case Command::Mode:
      return SetModeZOptions(request);
    case Command::Feat:
    case Command::Opts:
      return Reply(request, ReplyCode::BadArguments);
    default:
      return Reply(request, ReplyCode::BadArguments, UNKNOWN_OPTION);
  }
  const CString option = ToLower(request.argument);
  if (option.find(u"utf8") == CString::npos && option.find(u"utf-8") == CString::npos) {
    return Reply(request, ReplyCode::BadArguments);
  }
  Reply(request, SetUtf8Option(GetCommandArgument(option)));
}

void CHarbixConnection::SetModeZOptions(const Request& request) {
  constexpr CStringView PREFIX = u"MODE Z";
  const CString options = ToUpper(request.argument);
  if (!IsEnabled(setting::SYS_DEFLATE_STATE) || !options.starts_with(PREFIX)) {
    return Reply(request, ReplyCode::BadArguments, UNKNOWN_OPTION);
  }
  const auto level = ParseModeZOptions(options.substr(PREFIX.size()));
  if (!level) return Reply(request, ReplyCode::BadArguments);
  mode_z_.SetLevel(*level);
  Reply(request, ReplyCode::Okay);
}

ReplyCode CHarbixConnection::SetUtf8Option(CStringView value) {
  // Names go out as the device stores them whatever the options, so NLIST has only its answer.
  if (value == u"nlist") return state_.utf8 ? ReplyCode::Okay : ReplyCode::LocalError;
  if (!value.empty() && value != u"on" && value != u"off") return ReplyCode::BadArguments;
  state_.utf8 = value.empty() ? !state_.utf8 : value == u"on";
  return ReplyCode::Okay;
}

}  // namespace harbix
