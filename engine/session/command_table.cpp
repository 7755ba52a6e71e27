/*
 * Takes command lines apart and answers questions about commands from a single table.
 * `LookupCommand` leads from the typed word to a `Command`, and `FindCommandIndex` from there to a
 * position in the table, through which the syntax is found. The functions that take an index serve
 * a walk over the table from 0 up to `GetCommandCount`; they do not check it, so the caller must
 * stay below that count.
 */
#include "engine/session/command_table.h"

#include <algorithm>

namespace harbix {
namespace {

constexpr CStringView BLANKS = u" \t";

struct CommandTableEntry {
  CStringView name;
  Command command;
  CStringView syntax;
  // No value means that FEAT leaves the command out; an empty text means that it is listed without
  // a parameter.
  std::optional<CStringView> feat_parameter = {};  ///< There for the commands that FEAT lists.
};

// Searches stop at the first match, so a command's own entry must stand before its alias. With
// XCWD ahead of CWD, `GetCommandSyntax` would answer "XCWD (see CWD)". Names must be upper-case
// letters only, or `LookupCommand` could not match them.
constexpr CommandTableEntry COMMAND_TABLE[] = {
    {u"LIST", Command::List, u"LIST [<sp> pathname]"},
    {u"NLST", Command::Nlst, u"NLST [<sp> pathname]"},
    {u"CWD", Command::Cwd, u"CWD/XCWD <sp> directory"},
    {u"XCWD", Command::Cwd, u"XCWD (see CWD)"},
    {u"CDUP", Command::Cdup, u"CDUP/XCUP (change to parent directory)"},
    {u"XCUP", Command::Cdup, u"XCUP (see CDUP)"},
    {u"PORT", Command::Port, u"PORT <sp> b0, b1, b2, b3, b4, b5"},
    {u"PASV", Command::Pasv, u"PASV (set passive mode)"},
    {u"TYPE", Command::Type, u"TYPE <sp> [A | I | L 8 | N | T | AN | AT]"},
    {u"ALLO", Command::Allo, u"ALLO <sp> filesize (ignored)"},
    {u"STOR", Command::Stor, u"STOR <sp> filename (upload)"},
    {u"STOU", Command::Stou, u"STOU (store unique)"},
    {u"APPE", Command::Appe, u"APPE <sp> filename"},
    {u"RETR", Command::Retr, u"RETR <sp> filename (download)"},
    {u"PWD", Command::Pwd, u"PWD/XPWD (show current directory)"},
    {u"XPWD", Command::Pwd, u"XPWD (see PWD)"},
    {u"ABOR", Command::Abor, u"ABOR (stop current operation)"},
    {u"REST", Command::Rest, u"REST <sp> position", u"STREAM"},
    {u"USER", Command::User, u"USER <sp> username"},
    {u"PASS", Command::Pass, u"PASS <sp> password"},
    {u"ACCT", Command::Acct, u"ACCT (unsupported)"},
    {u"DELE", Command::Dele, u"DELE <sp> filename"},
    {u"RMD", Command::Rmd, u"RMD/XRMD <sp> directory"},
    {u"XRMD", Command::Rmd, u"XRMD (see RMD)"},
    {u"MKD", Command::Mkd, u"MKD/XMKD <sp> directory"},
    {u"XMKD", Command::Mkd, u"XMKD (see MKD)"},
    {u"RNFR", Command::Rnfr, u"RNFR <sp> filename"},
    {u"RNTO", Command::Rnto, u"RNTO <sp> filename"},
    {u"SYST", Command::Syst, u"SYST (return host operating system)"},
    {u"MODE", Command::Mode, u"MODE <sp> [S | Z]"},
    {u"STRU", Command::Stru, u"STRU <sp> [F | R]"},
    {u"STAT", Command::Stat, u"STAT [<sp> pathname]"},
    {u"REIN", Command::Rein, u"REIN (reinitialize)"},
    {u"MDTM", Command::Mdtm, u"MDTM <sp> pathname", u""},
    {u"SIZE", Command::Size, u"SIZE <sp> pathname", u""},
    {u"SITE", Command::Site, u"SITE <sp> command [<sp> parameters]"},
    {u"AUTH", Command::Auth, u"AUTH <sp> [SSL | TLS]", u"TLS"},
    {u"PBSZ", Command::Pbsz, u"PBSZ <sp> size", u""},
    {u"PROT", Command::Prot, u"PROT <sp> [C | P]", u""},
    {u"CCC", Command::Ccc, u"CCC", u""},
    {u"FEAT", Command::Feat, u"FEAT"},
    {u"OPTS", Command::Opts, u"OPTS <sp> command [<sp> command-options]"},
    {u"EPRT", Command::Eprt, u"EPRT <sp> <d><net-prt><d><net-addr><d><tcp-port><d>"},
    {u"EPSV", Command::Epsv, u"EPSV"},
    {u"HELP", Command::Help, u"HELP [<sp> command]"},
    {u"NOOP", Command::Noop, u"NOOP"},
    {u"QUIT", Command::Quit, u"QUIT (terminate session)"},
};

// Small letters count as non-letters here, so the word must be in upper case beforehand.
// Characters from 0x80 up are kept, and a word that contains one matches no name.
bool IsAsciiNonLetter(char16_t upper_case) {
  return upper_case < 0x80 && (upper_case < u'A' || upper_case > u'Z');
}

}  // namespace

Command LookupCommand(CStringView line) {
  CString word = ToUpper(GetFirstWord(line));
  // A word without letters, such as "123", ends up empty and is `Unknown`.
  std::erase_if(word, IsAsciiNonLetter);
  const auto* entry = std::ranges::find(COMMAND_TABLE, CStringView(word), &CommandTableEntry::name);
  return entry != std::end(COMMAND_TABLE) ? entry->command : Command::Unknown;
}

CStringView GetCommandArgument(CStringView line) {
  // Only blanks before the argument are dropped: "CWD a " gives "a " with its last blank. A line
  // that begins with a blank has an empty first word, and all its text counts as argument.
  const size_t start = line.find_first_not_of(BLANKS, GetFirstWord(line).size());
  return start != CStringView::npos ? line.substr(start) : CStringView();
}

CStringView GetFirstWord(CStringView line) {
  // Without a blank or tab `find_first_of` gives `npos`, and the whole line is the word.
  return line.substr(0, line.find_first_of(BLANKS));
}

size_t GetCommandCount() {
  return std::size(COMMAND_TABLE);
}

CStringView GetCommandName(size_t index) {
  return COMMAND_TABLE[index].name;
}

bool IsFeatListed(size_t index) {
  return COMMAND_TABLE[index].feat_parameter.has_value();
}

CStringView GetFeatParameter(size_t index) {
  // Empty for an unlisted command too; `IsFeatListed` tells the two cases apart.
  return COMMAND_TABLE[index].feat_parameter.value_or(u"");
}

std::optional<size_t> FindCommandIndex(Command command) {
  const auto* entry = std::ranges::find(COMMAND_TABLE, command, &CommandTableEntry::command);
  // `Unknown` ends here, as it has no entry.
  if (entry == std::end(COMMAND_TABLE)) return std::nullopt;
  return entry - std::begin(COMMAND_TABLE);
}

CStringView GetCommandSyntax(Command command) {
  const std::optional<size_t> index = FindCommandIndex(command);
  return index ? COMMAND_TABLE[*index].syntax : CStringView();
}

}  // namespace harbix
