#pragma once

// What the device's shell does for us. All paths are device paths, and false means failure.

#include "platform/core/screen.h"
#include "platform/core/shell.h"
#include "platform/core/text.h"

namespace harbix {

/// Null while there is no main window. User-interface thread only.
WindowHandle GetMainWindowHandle();

/// Starts a program that lies in `directory`, which ends with a separator, and lets it work there.
bool LaunchProgram(CStringView directory, CStringView file_name, CStringView parameters,
                   os::Wait wait);

/// These treat a folder with all that it holds, ask no questions and never replace a target.
bool ShellDeleteFile(CStringView path);
bool ShellDeleteFiles(const CStringList& paths);
bool ShellRenameFile(CStringView old_path, CStringView new_path);
bool ShellCopyFiles(const CStringList& paths, CStringView target_folder);

}  // namespace harbix
