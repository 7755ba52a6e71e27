#pragma once

// The names and addresses of hosts, as text. Any thread may call these.

#include <functional>
#include <optional>

#include "platform/core/text.h"

namespace harbix {

enum class ResolveStatus { Resolved = 0, Failed = -1 };

struct ResolveRequest {
  CString host_name;  ///< A dotted address resolves to itself.

  /// Runs on the worker thread. After a failure `address` is the name as it was given.
  std::function<void(ResolveStatus status, const CString& address)> callback;
};

std::optional<CString> GetLocalHostName();

/// What our own name resolves to, which may be nothing; this waits for the resolver. No list at
/// all when the name cannot be had.
std::optional<CStringList> GetLocalAddresses();

/// Looks the name up on a thread of its own, which ends when the callback returns. False when no
/// thread can be started; the callback is then never called.
bool ResolveHostAsync(ResolveRequest request);

}  // namespace harbix
