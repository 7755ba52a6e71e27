#pragma once

// How the engine reads its settings. A key that is missing is never an error; one that holds
// nonsense is found by `FindSettingThatStopsTheStart` before the service starts.

#include <chrono>
#include <cstdint>
#include <optional>

#include "foundation/settings/property_set.h"

namespace harbix {

/// As they are configured, 0 where they are not; the compressor brings them into its ranges.
struct DeflateSettings {
  int level = 0;
  int memory_level = 0;
  int window_bits = 0;
};

/// Only "true" counts, in any letter case. The program reads every switch this way.
bool IsSettingTrue(const CPropertySet& settings, CStringView key);

/// For the owner: the first switch whose text is neither "true" nor "false", in any letter case,
/// and what it holds. An empty text stands for the switch's default and is no such text.
std::optional<CString> FindUnreadableSwitch(const CPropertySet& settings);

/// How every number of the settings is read: digits, after an optional sign, so that "+2" is 2.
/// Nothing for any other text. A number beyond 64 bits counts as the nearer end of their range.
std::optional<int64_t> ReadWholeNumber(CStringView text);

/// Whether `ReadWholeNumber` reads the text. A number beyond a setting's range is still one.
bool IsWholeNumber(CStringView text);

/// For the owner: the first number setting whose text is no whole number, and what it holds. An
/// empty text stands for the setting's default and is no such text.
std::optional<CString> FindUnreadableNumber(const CPropertySet& settings);

/// Why the control port cannot be opened on `text`.
CString DescribeUnreadablePort(CStringView text);

/// The most sessions that a pool may hold: one for each socket that the engine can have, since a
/// session holds one while it serves. A pool of this size reserves some 25 MB.
inline constexpr int32_t MAX_POOL_SIZE = 512;

/// The sessions that the pool is to hold, 0 when the setting is missing or holds no number.
int32_t GetPoolSize(const CPropertySet& settings);

/// For the owner: why the service cannot start on these settings, found before it opens its port.
/// That is an unreadable switch or number, or a pool that is negative or larger than
/// `MAX_POOL_SIZE`.
std::optional<CString> FindSettingThatStopsTheStart(const CPropertySet& settings);

/// For counts and ports: 1 when the setting is missing or smaller.
int GetPositiveSetting(const CPropertySet& settings, CStringView key);

/// Nothing when the setting is empty or, for the welcome file, switched off.
std::optional<CString> GetWelcomeFile(const CPropertySet& settings);
std::optional<CString> GetAdminEmail(const CPropertySet& settings);

/// The address that passive replies announce in place of their own, when that is switched on, as
/// the four numbers that were read from it. Nothing also when the text is not a dotted IPv4
/// address, since a client would take it for one all the same.
std::optional<CString> GetFixedAddress(const CPropertySet& settings);

/// The text of a fixed address that is switched on but is no address, and so goes unused.
std::optional<CString> GetUnusableFixedAddress(const CPropertySet& settings);

/// The control port. Nothing when the text is no whole number from 0 to 65535; 0 when the setting
/// is missing, which lets the host pick one.
std::optional<uint16_t> GetTcpPort(const CPropertySet& settings);

/// Both are at least 1.
int GetLoginAttempts(const CPropertySet& settings);
std::chrono::seconds GetIdleTimeout(const CPropertySet& settings);

/// The pause after an error reply; never negative.
std::chrono::seconds GetCommandTimeout(const CPropertySet& settings);

CString GetServerName(const CPropertySet& settings);
DeflateSettings GetDeflateSettings(const CPropertySet& settings);

}  // namespace harbix
