#pragma once

// Dial-up connections, by the names of their entries. The platform has no dial-up service, so there
// are no entries or connections to find: only `StartDialUp` can succeed, where the device has been
// given a dialler.

#include <cstdint>
#include <optional>

#include "platform/core/text.h"

namespace harbix {

using DialUpHandle = uint32_t;

/// Nothing when the service cannot be asked.
std::optional<CStringList> EnumDialUpEntries();

/// The entry's active connection.
std::optional<DialUpHandle> FindDialUpConnection(CStringView entry_name);

bool IsDialUpConnected(CStringView entry_name);

/// False when there was no connection to hang up.
bool HangUpDialUp(CStringView entry_name);

/// Starts the device's dialler for the entry and does not wait for it.
bool StartDialUp(CStringView entry_name);

}  // namespace harbix
