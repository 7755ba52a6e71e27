#include "foundation/util/shell_helpers.h"

namespace harbix {

WindowHandle GetMainWindowHandle() {
  return os::GetScreen().GetMainWindow();
}

bool LaunchProgram(CStringView directory, CStringView file_name, CStringView parameters,
                   os::Wait wait) {
  return os::StartProgram(CString(directory).append(file_name), parameters, directory, wait);
}

bool ShellDeleteFile(CStringView path) {
  return ShellDeleteFiles({CString(path)});
}

bool ShellDeleteFiles(const CStringList& paths) {
  return os::ShellDelete(paths);
}

bool ShellRenameFile(CStringView old_path, CStringView new_path) {
  return os::ShellRename(old_path, new_path);
}

bool ShellCopyFiles(const CStringList& paths, CStringView target_folder) {
  return os::ShellCopy(paths, target_folder);
}

}  // namespace harbix
