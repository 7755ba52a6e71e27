#pragma once

// The desktop shell's way of opening a program for a window.

#include <filesystem>
#include <string>
#include <vector>

namespace harbix {

/// Starts a host program from an argument list and leaves it to run on its own. When it cannot be
/// started, the shell says so in a message box over the topmost window before this returns false;
/// the caller has nothing more to tell the user.
bool ShellOpen(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace harbix
