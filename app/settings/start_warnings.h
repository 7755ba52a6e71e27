#pragma once

// Settings with which the service starts but leaves clients unserved, or that count for nothing,
// in words for the owner. The program says them at start; the service behaves as they make it.
// User-interface thread, or a program that only reports on the settings.

#include <concepts>
#include <cstddef>
#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Gathers the lines that the start says, each once. A screenful at most is kept, since more would
/// push the first out of sight; the rest are only counted, so that a file of a million mistakes
/// costs no more than one of twenty.
class CStartWarnings {
 public:
  static constexpr size_t MAX_SHOWN = 20;

  void Add(CString line);

  /// Makes the line only if it is to be shown, so that a flood of them costs little.
  void Add(const std::invocable auto& make_line) {
    if (IsFull()) {
      ++left_out_;
    } else {
      Add(make_line());
    }
  }

  bool IsFull() const { return shown_.size() == MAX_SHOWN; }

  /// The lines kept, in the order given, and a last one that counts those left out, if any.
  CStringList GetLines() const;

 private:
  CStringList shown_;
  size_t left_out_ = 0;
};

/// Where a line of the registry stands, as the lines for the owner name it: the file and the line's
/// number, from 1.
CString DescribeRegistryLine(size_t number);

/// One line for each heading of the registry that no part of the programs reads, and for each
/// name below the settings' heading that no setting has, in the file's order.
void FindUnreadRegistryLines(CStartWarnings& warnings);

/// One line for each value that a later line of the same name below the same heading overrides,
/// naming both lines, and for each line that sets what the program always overrides.
void FindOverriddenRegistryLines(CStartWarnings& warnings);

/// What clients get when "SysRootFolder" names no folder of the device, or one whose path is too
/// long for a share point.
std::optional<CString> FindUnservedRoot();

/// What the settings in force leave clients without, each as one line for the owner that says
/// what clients get. The start says every line, and the summary tells the same.
struct UnservedClients {
  std::optional<CString> no_port;      ///< The service opens no port.
  std::optional<CString> closed;       ///< The address rules close every client unheard.
  std::optional<CString> no_session;   ///< The pool has no session, so every client gets 421.
  std::optional<CString> named_users;  ///< Every named login is refused.
  std::optional<CString> folder;       ///< /pub cannot be entered, or no file in it served.
  std::optional<CString> passive;      ///< Passive replies do not announce the fixed address.

  /// In the order in which a client meets them.
  CStringList GetLines() const;
};

/// Judges the settings in force for a pool of `pool_size` sessions, with the address filter
/// holding the stored rules, and with TLS available to clients or not.
UnservedClients FindUnservedClients(size_t pool_size, bool tls_available);

}  // namespace harbix
