#pragma once

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Starts the registered application manager on the package in the current directory and does not
/// wait for it; whether there is a package is for the manager to find out. Returns the message for
/// the user if the manager could not be started.
std::optional<CStringView> HandOverPackage();

}  // namespace harbix
