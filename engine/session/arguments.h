#pragma once

// The small text forms inside commands and replies.

#include <cstdint>
#include <optional>

#include "foundation/net/socket_ex.h"
#include "platform/core/clock.h"
#include "platform/core/text.h"

namespace harbix {

enum class NetworkProtocol { Unspecified = 0, IPv4 = 1, IPv6 = 2 };

enum class EmptyFields { Allow, Refuse };

struct EprtArgument {
  NetworkProtocol protocol = NetworkProtocol::Unspecified;
  SocketAddress target;
};

/// "h1,h2,h3,h4,p1,p2"
CString FormatPasvAddress(CStringView address, uint16_t port);

/// Reads that form, passing over everything but digits and commas. The address is not checked.
std::optional<SocketAddress> ParsePortArgument(CStringView argument);

/// "|1|10.0.0.1|2000|", with any delimiter and perhaps in parentheses. The port is never optional.
std::optional<EprtArgument> ParseEprtArgument(CStringView argument, EmptyFields empty_fields);

/// YYYYMMDDhhmmss in UTC, as every client reads it, whatever the device's zone. A fraction of a
/// second is ignored.
CString FormatMdtmTime(CTime time);
std::optional<CTime> ParseMdtmTime(CStringView text);

std::optional<uint32_t> ParseProtectionBufferSize(CStringView text);

/// The level that the options behind "OPTS MODE Z" ask for, such as " LEVEL 9"; in upper case.
std::optional<int> ParseModeZOptions(CStringView options);

}  // namespace harbix
