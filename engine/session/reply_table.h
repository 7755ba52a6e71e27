#pragma once

#include <cstdint>

#include "platform/core/text.h"

namespace harbix {

enum class ReplyCode : uint16_t {
  RestartMarker = 110,
  ReadyLater = 120,
  TransferStarting = 125,
  OpeningDataConnection = 150,
  Okay = 200,
  Superfluous = 202,
  SystemStatus = 211,
  DirectoryStatus = 212,
  FileStatus = 213,
  Help = 214,
  SystemType = 215,
  Ready = 220,
  Goodbye = 221,
  DataConnectionOpen = 225,
  TransferComplete = 226,
  PassiveMode = 227,
  ExtendedPassiveMode = 229,
  LoggedIn = 230,
  LoggedInBySecurityData = 232,
  SecurityAccepted = 234,
  FileActionOkay = 250,
  PathName = 257,
  NeedPassword = 331,
  NeedAccount = 332,
  NeedSecurityData = 334,
  FileActionPending = 350,
  ServiceNotAvailable = 421,
  NoDataConnection = 425,
  TransferAborted = 426,
  SecurityUnavailable = 431,
  DataSecurityCheckFailed = 435,
  FileBusy = 450,
  LocalError = 451,
  OutOfStorage = 452,
  SyntaxError = 500,
  BadArguments = 501,
  NotImplemented = 502,
  BadSequence = 503,
  ParameterNotImplemented = 504,
  DirectoryExists = 521,
  ProtocolNotSupported = 522,
  NotLoggedIn = 530,
  NeedAccountForStoring = 532,
  ProtectionDenied = 533,
  DeniedByPolicy = 534,
  SecurityCheckFailed = 535,
  ProtLevelNotSupported = 536,
  CommandProtectionNotSupported = 537,
  ActionNotTaken = 550,
  PageTypeUnknown = 551,
  FileActionAborted = 552,
  NameNotAllowed = 553,
  InvalidRestart = 554,
  TypeMismatch = 555,
};

constexpr int ToNumber(ReplyCode code) {
  return static_cast<int>(code);
}

constexpr bool IsError(ReplyCode code) {
  return ToNumber(code) >= 400;
}

/// The code's default text; empty for a code that has none.
CStringView GetReplyText(ReplyCode code);

/// The default text of 257 or 521, with the name of its directory filled in.
CString GetReplyText(ReplyCode code, CStringView directory);

/// One reply line without its end. An empty `text` stands for the default one.
CString FormatReply(ReplyCode code, CStringView text = {});

}  // namespace harbix
