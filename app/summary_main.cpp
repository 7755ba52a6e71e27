// HarbixSummary: says what the settings in the home mean for clients, as the program reads them.
//
//   HarbixSummary [--new-home-port PORT]
//
// With the option, a home without settings gets that control port first. Prints nothing, and
// ends with status 1, where the program will not start, for the program says why. Ends with
// status 1 as well when the summary could not be written whole.

#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "app/settings/app_settings.h"
#include "app/shell/settings_summary.h"
#include "platform/core/home.h"

namespace {

/// Writes every byte, a NUL among them, and tells whether they all went out.
bool PrintWhole(const std::string& text) {
  const size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  return written == text.size() && std::fflush(stdout) == 0;
}

int Summarise(int argc, char** argv) {
  using namespace harbix;
  constexpr std::string_view NEW_HOME_PORT = "--new-home-port";
  const bool new_home_port = argc == 3 && argv[1] == NEW_HOME_PORT;
  if (argc != 1 && !new_home_port) {
    std::fputs("usage: HarbixSummary [--new-home-port PORT]\n", stderr);
    return 2;
  }
  if (os::PrepareHome()) return 1;
  if (new_home_port && !GiveNewHomeAPort(FromCodePage(argv[2]))) return 1;

  CAppSettings settings;
  if (!settings.Load()) return 1;
  const std::optional<CString> summary = DescribeSettings();
  if (!summary) return 1;
  return PrintWhole(ToCodePage(*summary)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Summarise(argc, argv);
  } catch (const std::bad_alloc&) {
    return 1;  // Where the program would not start either; it says why.
  }
}
