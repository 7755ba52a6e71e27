#pragma once

// Starting programs, and the shell's operations on whole files and folders.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/text.h"

namespace harbix::os {

enum class Wait { No, UntilExit };

/// Starts a program of the host from an argument list; no shell ever sees it. An empty `directory`
/// keeps ours. False when the program cannot be started, with `errno` saying why; its exit status
/// is not looked at.
bool StartHostProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, Wait wait);

/// The same for a program on the device. `parameters` is split at blanks outside double quotes,
/// and nothing else in it has a meaning.
bool StartProgram(CStringView program, CStringView parameters, CStringView directory, Wait wait);

/// These take device paths, treat a folder with all that it holds, and never replace a target.
/// They stop at the first failure and return false.
bool ShellDelete(const CStringList& paths);
bool ShellRename(CStringView source, CStringView target);
bool ShellCopy(const CStringList& paths, CStringView target_folder);

}  // namespace harbix::os
