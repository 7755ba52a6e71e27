#pragma once

// The commands that the server knows, and how a command line is taken apart.

#include <cstdint>
#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Each command has a bit of its own. An alias such as XCWD shares the bit of its command.
enum class Command : uint64_t {
  Unknown = 0,
  Noop = 1ULL << 0,
  User = 1ULL << 1,
  Pass = 1ULL << 2,
  Acct = 1ULL << 3,
  Syst = 1ULL << 4,
  Type = 1ULL << 5,
  Port = 1ULL << 6,
  Pasv = 1ULL << 7,
  List = 1ULL << 8,
  Nlst = 1ULL << 9,
  Cwd = 1ULL << 10,
  Pwd = 1ULL << 11,
  Mkd = 1ULL << 12,
  Rest = 1ULL << 13,
  Allo = 1ULL << 14,
  Stor = 1ULL << 15,
  Stou = 1ULL << 16,
  Appe = 1ULL << 17,
  Retr = 1ULL << 18,
  Dele = 1ULL << 19,
  Rmd = 1ULL << 20,
  Rnfr = 1ULL << 21,
  Rnto = 1ULL << 22,
  Size = 1ULL << 23,
  Abor = 1ULL << 24,
  Cdup = 1ULL << 25,
  Stru = 1ULL << 26,
  Mode = 1ULL << 27,
  Stat = 1ULL << 28,
  Help = 1ULL << 29,
  Quit = 1ULL << 30,
  Auth = 1ULL << 31,
  Pbsz = 1ULL << 33,
  Prot = 1ULL << 34,
  Ccc = 1ULL << 35,
  Feat = 1ULL << 36,
  Opts = 1ULL << 37,
  Rein = 1ULL << 38,
  Mdtm = 1ULL << 39,
  Site = 1ULL << 40,
  Eprt = 1ULL << 41,
  Epsv = 1ULL << 42,
};

/// The command that the line's first word names. Letter case, and ASCII characters that are no
/// letters, do not count: "no-op" is NOOP.
Command LookupCommand(CStringView line);

/// What follows the first word and the blanks and tabs behind it; empty when there is no argument.
CStringView GetCommandArgument(CStringView line);

/// The line up to its first blank or tab.
CStringView GetFirstWord(CStringView line);

/// The table in the order in which HELP and FEAT show it, aliases included.
size_t GetCommandCount();
CStringView GetCommandName(size_t index);
bool IsFeatListed(size_t index);
CStringView GetFeatParameter(size_t index);

/// These answer from the command's own entry, not from an alias's.
std::optional<size_t> FindCommandIndex(Command command);
CStringView GetCommandSyntax(Command command);

}  // namespace harbix
