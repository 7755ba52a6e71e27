#pragma once

// The address rules' lines that count for nothing, in words for the owner. The program says them at
// start; the rules stay in force as they are written.
// User-interface thread, or a program that only reports on the settings.

#include "platform/core/text.h"

namespace harbix {

class CStartWarnings;

/// One line for each name below the rules' heading that no rule has, such as a setting written
/// there, and one each for the rules beyond "NetRuleCount", for a rule whose address or mask is no
/// address, and for the values that the count announces but the file lacks. Names come in the
/// file's order, and each line names the file's line.
void FindUnreadRuleLines(CStartWarnings& warnings);

}  // namespace harbix
