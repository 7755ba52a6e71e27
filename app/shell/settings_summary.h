#pragma once

// What the settings in the home mean for clients, told from the program's own readers, so that
// what a person reads before the start is what the program then does. Any one thread.

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Lines that say where clients find the server, which folder it shares, who may log in and
/// whether TLS is on, for settings that have been loaded. Nothing when the service will not start
/// on them, for the program then says why.
std::optional<CString> DescribeSettings();

/// Gives a registry without the settings' key, or no registry at all, this control port. A port
/// of its own spares a new home the privileged default. False when the registry cannot be read or
/// written.
bool GiveNewHomeAPort(CStringView port);

}  // namespace harbix
