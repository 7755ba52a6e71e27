#include "foundation/util/dial_up.h"

#include "platform/core/format.h"
#include "platform/core/shell.h"

namespace harbix {

std::optional<CStringList> EnumDialUpEntries() {
  return std::nullopt;
}

std::optional<DialUpHandle> FindDialUpConnection(CStringView /*entry_name*/) {
  return std::nullopt;
}

bool IsDialUpConnected(CStringView entry_name) {
  return FindDialUpConnection(entry_name).has_value();
}

bool HangUpDialUp(CStringView /*entry_name*/) {
  return false;
}

bool StartDialUp(CStringView entry_name) {
  constexpr CStringView DIALLER = u"\\Windows\\rnaapp.exe";
  // A quote would end the name early and turn the rest of it into options.
  if (entry_name.find(u'"') != CStringView::npos) return false;
  return os::StartProgram(DIALLER, Format("-e\"{}\" -m", entry_name), {}, os::Wait::No);
}

}  // namespace harbix
