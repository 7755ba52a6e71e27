#include "platform/ui/shell_open.h"

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/shell.h"
#include "platform/core/text.h"
#include "platform/ui/message_box.h"

namespace harbix {

bool ShellOpen(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  if (os::StartHostProgram(program, arguments, {}, os::Wait::No)) return true;
  const std::string reason = std::generic_category().message(errno);  // Read before anything else.
  ShowMessage(FromCodePage(fmt::format("Cannot start \"{}\": {}.", program.native(), reason)),
              MessageIcon::Stop);
  return false;
}

}  // namespace harbix
