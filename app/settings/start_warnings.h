#pragma once

// Settings with which the service starts but leaves clients unserved, or that count for nothing,
// in words for the owner. The program says them at start; the service behaves as they make it.
// User-interface thread, or a program that only reports on the settings.

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// One line for each heading of the registry that no part of the programs reads, and for each
/// name below the settings' heading that no setting has, in the file's order.
CStringList FindUnreadRegistryLines();

/// What clients get when "SysRootFolder" names no folder of the device.
std::optional<CString> FindUnservedRoot();

}  // namespace harbix
