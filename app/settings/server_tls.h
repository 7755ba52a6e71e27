#pragma once

// The server's TLS context, made from the settings once at program start, and the reason in words
// when it cannot be made. User-interface thread, or a program that only reports on the settings.

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Makes the context from "SSLCertFile", "SSLKeyFile", "SSLPassPhrase" and "SSLAuthClient".
/// Nothing when it worked; otherwise what is wrong, naming the setting or file, and there is no
/// context.
std::optional<CString> CreateServerTls();

}  // namespace harbix
