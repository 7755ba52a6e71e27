/*
 * Turns the text of a property set into the typed values that the engine runs on, and finds the
 * values that rule out a start. FindSettingThatStopsTheStart runs its checks in order: switches,
 * then numbers, then the size of the pool. The getters do not rely on those checks: a missing or
 * unsuitable value becomes a default, a bound or nothing. No state is kept here, so each call
 * reads the property set again.
 */
#include "engine/settings/setting_readers.h"

#include <algorithm>
#include <limits>

#include "engine/settings/setting_keys.h"
#include "foundation/net/socket_engine.h"
#include "foundation/settings/registry_store.h"
#include "foundation/util/ipv4.h"
#include "platform/core/format.h"
#include "platform/core/host_names.h"

namespace harbix {
namespace {

// A missing key and a configured 0 give the same result, so a caller that needs another lower
// bound applies it to what this returns.
int GetNumber(const CPropertySet& settings, CStringView key) {
  return settings.GetLong(key).value_or(0);
}

// Folds an empty text into nothing, so that callers have a single case for a setting that was not
// filled in.
std::optional<CString> GetUnlessEmpty(const CPropertySet& settings, CStringView key) {
  auto text = settings.GetString(key);
  if (text && text->empty()) return std::nullopt;
  return text;
}

}  // namespace

bool IsSettingTrue(const CPropertySet& settings, CStringView key) {
  const auto text = settings.GetString(key);
  return text && EqualsNoCase(*text, u"true");
}

std::optional<CString> FindUnreadableSwitch(const CPropertySet& settings) {
  for (const CStringView key : setting::SWITCHES) {
    const CString text = settings.GetString(key).value_or(CString());
    if (text.empty() || EqualsNoCase(text, u"true") || EqualsNoCase(text, u"false")) continue;
    return Format("{} is {}, which is neither true nor false", key, QuoteValue(text));
  }
  return std::nullopt;
}

std::optional<int64_t> ReadWholeNumber(CStringView text) {
  // Only one sign is taken off: "-7" leaves "7" and passes, while "+-7" leaves "-7" and a lone "+"
  // leaves nothing, so both fail.
  const CStringView digits =
      text.starts_with(u'-') || text.starts_with(u'+') ? text.substr(1) : text;
  if (digits.empty() || !std::ranges::all_of(digits, IsDigit)) return std::nullopt;
  // The whole text goes to the scan, since the digits alone would lose a minus sign.
  return ScanInt64(text);
}

bool IsWholeNumber(CStringView text) {
  return ReadWholeNumber(text).has_value();
}

CString DescribeUnreadablePort(CStringView text) {
  return Format("{} is {}, which is not a whole number from 0 to 65535", setting::NET_TCP_PORT,
                QuoteValue(text));
}

std::optional<CString> FindUnreadableNumber(const CPropertySet& settings) {
  for (const CStringView key : setting::NUMBERS) {
    const CString text = settings.GetString(key).value_or(CString());
    if (text.empty() || IsWholeNumber(text)) continue;
    // The range is not looked at here: 70000 is a whole number and passes, and it is GetTcpPort
    // that turns it down.
    if (key == setting::NET_TCP_PORT) return DescribeUnreadablePort(text);
    return Format("{} is {}, which is not a whole number", key, QuoteValue(text));
  }
  return std::nullopt;
}

// A larger pool could never be full.
static_assert(MAX_POOL_SIZE == CSocketEngine::MAX_SOCKETS);

int32_t GetPoolSize(const CPropertySet& settings) {
  return GetNumber(settings, setting::NET_MAX_CONNECTION);
}

std::optional<CString> FindSettingThatStopsTheStart(const CPropertySet& settings) {
  // Unreadable texts have to be found first: GetPoolSize gives 0 for a text that is no number, and
  // 0 passes both range checks below.
  if (std::optional<CString> problem = FindUnreadableSwitch(settings)) return problem;
  if (std::optional<CString> problem = FindUnreadableNumber(settings)) return problem;
  const int32_t pool_size = GetPoolSize(settings);
  const CString text = settings.GetString(setting::NET_MAX_CONNECTION).value_or(CString());
  if (pool_size < 0) {
    return Format("{} is {}: a number of sessions cannot be negative", setting::NET_MAX_CONNECTION,
                  QuoteValue(text));
  }
  if (pool_size > MAX_POOL_SIZE) {
    return Format("{} is {}, which is more than the {} sessions that a pool may hold",
                  setting::NET_MAX_CONNECTION, QuoteValue(text), MAX_POOL_SIZE);
  }
  return std::nullopt;
}

int GetPositiveSetting(const CPropertySet& settings, CStringView key) {
  return std::max(GetNumber(settings, key), 1);
}

std::optional<CString> GetWelcomeFile(const CPropertySet& settings) {
  if (!IsSettingTrue(settings, setting::SYS_WELCOME_MSG_STATE)) return std::nullopt;
  return GetUnlessEmpty(settings, setting::SYS_WELCOME_MSG);
}

std::optional<CString> GetFixedAddress(const CPropertySet& settings) {
  if (!IsSettingTrue(settings, setting::NET_FIX_IP_STATE)) return std::nullopt;
  const std::optional<CString> text = GetUnlessEmpty(settings, setting::NET_FIX_IP_ADDRESS);
  const std::optional<uint32_t> address = text ? ParseIPv4(*text) : std::nullopt;
  // Written anew, without the leading zeros that a client might take for octal.
  if (!address) return std::nullopt;
  return os::AddressToText(*address);
}

std::optional<CString> GetUnusableFixedAddress(const CPropertySet& settings) {
  // With the switch on and no usable address, the text is missing, empty or unreadable; the last
  // line drops the first two, so only a text worth reporting is returned.
  if (!IsSettingTrue(settings, setting::NET_FIX_IP_STATE) || GetFixedAddress(settings)) {
    return std::nullopt;
  }
  return GetUnlessEmpty(settings, setting::NET_FIX_IP_ADDRESS);
}

std::optional<CString> GetAdminEmail(const CPropertySet& settings) {
  return GetUnlessEmpty(settings, setting::SYS_ADMIN_EMAIL);
}

std::optional<uint16_t> GetTcpPort(const CPropertySet& settings) {
  const std::optional<CString> text = settings.GetString(setting::NET_TCP_PORT);
  // Only a missing key gives 0. An empty text has no digits and so gives nothing.
  if (!text) return 0;
  const std::optional<int64_t> port = ReadWholeNumber(*text);
  // The range is checked on 64 bits, before the cast: 65536 cut to 16 bits would be 0, which asks
  // the host to pick a port.
  if (!port || *port < 0 || *port > std::numeric_limits<uint16_t>::max()) return std::nullopt;
  return static_cast<uint16_t>(*port);
}

int GetLoginAttempts(const CPropertySet& settings) {
  return GetPositiveSetting(settings, setting::SYS_LOGIN_ATTEMPTS);
}

std::chrono::seconds GetIdleTimeout(const CPropertySet& settings) {
  return std::chrono::seconds(GetPositiveSetting(settings, setting::SYS_IDLE_TIMEOUT));
}

std::chrono::seconds GetCommandTimeout(const CPropertySet& settings) {
  // Here 0 is kept, unlike in GetIdleTimeout, and a missing setting gives it too.
  return std::chrono::seconds(std::max(GetNumber(settings, setting::SYS_CMD_TIMEOUT), 0));
}

CString GetServerName(const CPropertySet& settings) {
  return settings.GetString(setting::SYS_NAME).value_or(CString());
}

DeflateSettings GetDeflateSettings(const CPropertySet& settings) {
  return {.level = GetNumber(settings, setting::SYS_DEFL_COMPR_LEVEL),
          .memory_level = GetNumber(settings, setting::SYS_DEFL_MEM_LEVEL),
          .window_bits = GetNumber(settings, setting::SYS_DEFL_WINDOW_SIZE)};
}

}  // namespace harbix
