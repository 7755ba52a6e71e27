#pragma once

// The address rules' lines that count for nothing, and rules that shut every client out, in words
// for the owner. The program says them at start; the rules stay in force as they are written.
// User-interface thread, or a program that only reports on the settings.

#include <optional>

#include "platform/core/text.h"

namespace harbix {

class CStartWarnings;

/// One line for each name below the rules' heading that no rule has, such as a setting written
/// there, and one each for the rules beyond "NetRuleCount", for a rule whose address or mask is no
/// address, and for the values that the count announces but the file lacks. Names come in the
/// file's order, and each line names the file's line.
void FindUnreadRuleLines(CStartWarnings& warnings);

/// What clients get when the rules and the policy in the address filter admit nobody. The filter
/// must hold the stored rules.
std::optional<CString> FindRulesThatAdmitNobody();

}  // namespace harbix
