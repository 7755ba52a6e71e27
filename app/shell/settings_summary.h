#pragma once

// What the settings in the home mean for clients, told from the program's own readers and from
// the judgement that the program's start says, so that what a person reads before the start is
// what the program then does. A program that only reports on the settings, on one thread.

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Lines that say where clients find the server, which folder it shares, who may log in and
/// whether TLS is on, for settings that have been loaded. It puts the stored address rules into
/// the process's filter, makes the TLS context and reads the user file, as the program's start
/// does. Nothing when the service will not start on them, for the program then says why.
std::optional<CString> DescribeSettings();

/// Gives a registry without the settings' key, or no registry at all, this control port. A port
/// of its own spares a new home the privileged default. False when the registry cannot be read or
/// written.
bool GiveNewHomeAPort(CStringView port);

}  // namespace harbix
