#pragma once

// Settings with which the service starts but leaves clients unserved, or that count for nothing,
// in words for the owner. The program says them at start; the service behaves as they make it.
// User-interface thread, or a program that only reports on the settings.

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// One line for each heading of the registry that no part of the programs reads, and for each
/// name below the settings' heading that no setting has, in the file's order.
CStringList FindUnreadRegistryLines();

/// What clients get when "SysRootFolder" names no folder of the device, or one whose path is too
/// long for a share point.
std::optional<CString> FindUnservedRoot();

/// What the settings in force leave clients without, each as one line for the owner that says
/// what clients get. The start says every line, and the summary tells the same.
struct UnservedClients {
  std::optional<CString> closed;       ///< The address rules close every client unheard.
  std::optional<CString> no_session;   ///< The pool has no session, so every client gets 421.
  std::optional<CString> named_users;  ///< Every named login is refused.
  std::optional<CString> folder;       ///< /pub cannot be entered.
  std::optional<CString> passive;      ///< Passive replies do not announce the fixed address.

  /// In the order in which a client meets them.
  CStringList GetLines() const;
};

/// Judges the settings in force for a pool of `pool_size` sessions, with the address filter
/// holding the stored rules, and with TLS available to clients or not.
UnservedClients FindUnservedClients(size_t pool_size, bool tls_available);

}  // namespace harbix
