#pragma once

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Starts the registered application manager on the package in the current directory and does not
/// wait for it; whether there is a package is for the manager to find out. Returns the message for
/// the user when the manager cannot be found; once it is found, the hand-over is done, and the
/// shell reports a manager that will not start.
std::optional<CStringView> HandOverPackage();

}  // namespace harbix
