#pragma once

// Names and IPv4 addresses. An address is a number whose most significant byte is the first of the
// dotted form. Any thread may call these; a look-up blocks for as long as the resolver takes.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/text.h"

namespace harbix::os {

/// Reads an address in dotted form; nothing for anything else.
std::optional<uint32_t> ParseAddress(CStringView text);

CString AddressToText(uint32_t address);

std::optional<CString> GetHostName();

/// Every address of a host, none when the look-up fails.
std::vector<uint32_t> LookUpHost(CStringView name);

}  // namespace harbix::os
