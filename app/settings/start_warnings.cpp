#include "app/settings/start_warnings.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "app/settings/app_settings.h"
#include "app/settings/rule_names.h"
#include "engine/access/address_filter.h"
#include "engine/settings/setting_keys.h"
#include "engine/settings/setting_readers.h"
#include "engine/vfs/share_points.h"
#include "foundation/settings/registry_store.h"
#include "foundation/util/directories.h"
#include "platform/app_manager/registration.h"
#include "platform/core/format.h"
#include "platform/core/home.h"
#include "platform/core/last_line.h"
#include "platform/core/own_places.h"
#include "platform/core/registry.h"
#include "platform/ui/power.h"

namespace harbix {
namespace {

/// The headings that some part of the programs reads.
enum class ReadKey { None, Settings, Rules, Power, AppManager };

/// Tells the heading of a line, remembering the last one, since most lines share it with the
/// line before.
class CKeyReader {
 public:
  ReadKey Classify(const CString& key) {
    if (key == last_key_) return last_kind_;
    last_key_ = key;
    last_kind_ = ReadKey::None;
    const std::pair<CString, ReadKey> read_keys[] = {
        {GetRegistryPath(SETTINGS_SUBKEY), ReadKey::Settings},
        {GetRulesRegistryPath(), ReadKey::Rules},
        {CString(os::POWER_KEY), ReadKey::Power},
        {CString(os::APP_MANAGER_KEY), ReadKey::AppManager},
    };
    for (const auto& [read, kind] : read_keys) {
      if (os::IsSameRegistryKey(key, read)) last_kind_ = kind;
    }
    return last_kind_;
  }

 private:
  std::optional<CString> last_key_;
  ReadKey last_kind_ = ReadKey::None;
};

/// Whether some part of the programs reads a value of that name below that heading. Below one
/// that nothing reads, no name is.
bool IsReadName(ReadKey key, CStringView name) {
  switch (key) {
    case ReadKey::Settings:
      return IsSettingName(name);
    case ReadKey::Rules:
      return ParseRuleValueName(name).has_value();
    case ReadKey::Power:
      return std::ranges::find(os::POWER_VALUES, name) != std::end(os::POWER_VALUES);
    case ReadKey::AppManager:
      return name.empty();
    case ReadKey::None:
      return false;
  }
  return false;
}

CString DescribeLine(const RegistryLine& line) {
  return DescribeRegistryLine(line.number);
}

}  // namespace

CString DescribeRegistryLine(size_t number) {
  return Format("{}, line {}", os::GetRegistryFileName(), number);
}

void CStartWarnings::Add(CString line) {
  if (IsFull()) {
    ++left_out_;
    return;
  }
  shown_.push_back(std::move(line));
}

CStringList CStartWarnings::GetLines() const {
  CStringList lines = shown_;
  if (left_out_ > 0) {
    lines.push_back(
        Format("{} more such lines are not shown; mend those above to see them", left_out_));
  }
  return lines;
}

void FindUnreadRegistryLines(CStartWarnings& warnings) {
  const CString settings_key = GetRegistryPath(SETTINGS_SUBKEY);
  CKeyReader keys;
  os::VisitRegistryLines([&](const RegistryLine& line) {
    const ReadKey key = keys.Classify(line.key);
    if (!line.name && key == ReadKey::None) {
      warnings.Add([&] {
        return Format(
            "{}: nothing reads the heading {}, so the lines below it change "
            "nothing; the settings are read below [{}]",
            DescribeLine(line), line.text, settings_key.substr(1));
      });
    } else if (line.name && key == ReadKey::Settings && !IsSettingName(*line.name)) {
      warnings.Add([&] {
        return Format(
            "{}: no setting is named {} (names are case-sensitive), so the line changes "
            "nothing",
            DescribeLine(line), QuoteValue(*line.name));
      });
    } else if (line.name && key == ReadKey::Power && !IsReadName(key, *line.name)) {
      warnings.Add([&] {
        return Format(
            "{}: the power settings have no value named {} (names are case-sensitive), so "
            "the line changes nothing",
            DescribeLine(line), QuoteValue(*line.name));
      });
    }
  });
}

void FindOverriddenRegistryLines(CStartWarnings& warnings) {
  // Only names that are read can be overridden; any other line is named as unread. So this holds a
  // few hundred entries at most, however large the file.
  os::CLastLines<size_t> last_lines;
  CKeyReader keys;
  os::VisitRegistryLines([&](const RegistryLine& line) {
    const ReadKey key = keys.Classify(line.key);
    if (!line.name || !IsReadName(key, *line.name)) return;
    if (const std::optional<size_t> earlier = last_lines.Take(line.key, *line.name, line.number)) {
      warnings.Add([&] {
        return Format(
            "{}: {} is given again below the same heading on line {}, which counts instead, so "
            "this line changes nothing",
            DescribeRegistryLine(*earlier), QuoteValue(*line.name), line.number);
      });
    }
    const bool forced = key == ReadKey::Settings && *line.name == setting::NET_PORT_STATE &&
                        !EqualsNoCase(line.value.value_or(CString()), u"true");
    if (forced) {
      warnings.Add([&] {
        return Format(
            "{}: {} is always true, since active mode is always allowed, so the line "
            "changes nothing",
            DescribeLine(line), setting::NET_PORT_STATE);
      });
    }
  });
}

std::optional<CString> FindUnservedRoot() {
  const CString root = GetStringSetting(setting::SYS_ROOT_FOLDER);
  if (!IsExistingDirectory(root)) {
    return Format("{} is {}, which is no folder of the device: every client gets 550 on /pub",
                  setting::SYS_ROOT_FOLDER, QuoteValue(root));
  }
  if (FitsSharePoint(root)) return std::nullopt;
  return Format(
      "{} is {} characters long, more than the {} that a shared folder may have: every "
      "client gets 550 on /pub",
      setting::SYS_ROOT_FOLDER, root.size(), MAX_SHARE_PATH_LENGTH);
}

namespace {

/// The guard refuses what it cannot tell from the program's own files.
std::optional<CString> FindUnknownOwnFiles() {
  const std::error_code error = os::FindWhyLinkedHomeFilesAreUnknown();
  if (!error) return std::nullopt;
  return Format(
      "the home {} cannot be listed ({}), so the server cannot tell its own files from the "
      "others: every client gets 550 on every file that it reads or changes",
      QuoteValue(FromCodePage(os::GetHomeDirectory().string())), FromCodePage(error.message()));
}

std::optional<CString> FindUnservedFiles() {
  if (std::optional<CString> root = FindUnservedRoot()) return root;
  return FindUnknownOwnFiles();
}

std::optional<CString> FindUnservedPort() {
  if (IsSettingTrue(GetSettingsStore(), setting::NET_TCP_PORT_STATE)) return std::nullopt;
  return Format("{} is {}, so the service opens no port: no client can connect",
                setting::NET_TCP_PORT_STATE,
                QuoteValue(GetStringSetting(setting::NET_TCP_PORT_STATE)));
}

/// The filter must hold the stored rules.
std::optional<CString> FindRulesThatAdmitNobody() {
  if (!RefusesEveryClient()) return std::nullopt;
  if (GetBoolSetting(setting::NET_POLICY)) {
    return Format(
        "{} is true, and a rule in force matches every address, so it refuses them all: "
        "every client is closed without a reply",
        setting::NET_POLICY);
  }
  return Format(
      "{} is false, which admits only the addresses that a rule matches, and no rule in "
      "force matches one: every client is closed without a reply",
      setting::NET_POLICY);
}

std::optional<CString> FindUnservedPool(size_t pool_size) {
  if (pool_size > 0) return std::nullopt;
  return Format("{} is {}, which allows no session: every client gets 421",
                setting::NET_MAX_CONNECTION,
                QuoteValue(GetStringSetting(setting::NET_MAX_CONNECTION)));
}

std::optional<CString> FindUnservedNamedUsers(bool tls_available) {
  const bool tls_on = GetBoolSetting(setting::SSL_STATE);
  if ((tls_on && tls_available) || !GetBoolSetting(setting::SYS_REQ_SSL_LOGIN)) return std::nullopt;
  const CStringView tls = tls_on ? u"unavailable" : u"off";
  return Format("{} is true, but TLS is {}, so no login can be secured: every named user gets 534",
                setting::SYS_REQ_SSL_LOGIN, tls);
}

/// An address that no host has, so a client can connect to nothing there.
constexpr CStringView NO_HOST_ADDRESS = u"0.0.0.0";

std::optional<CString> FindUnusablePassiveAddress() {
  const CPropertySet& settings = GetSettingsStore();
  if (const std::optional<CString> address = GetUnusableFixedAddress(settings)) {
    return Format(
        "{} is {}, which is not a dotted IPv4 address: passive mode announces the address "
        "that each client connected to instead",
        setting::NET_FIX_IP_ADDRESS, QuoteValue(*address));
  }
  if (GetFixedAddress(settings) != NO_HOST_ADDRESS) return std::nullopt;
  return Format(
      "{} is true and {} is {}, which is no host's address: passive mode announces "
      "(0,0,0,0,...), where no client can connect",
      setting::NET_FIX_IP_STATE, setting::NET_FIX_IP_ADDRESS,
      QuoteValue(GetStringSetting(setting::NET_FIX_IP_ADDRESS)));
}

}  // namespace

CStringList UnservedClients::GetLines() const {
  CStringList lines;
  for (const std::optional<CString>* line :
       {&no_port, &closed, &no_session, &named_users, &folder, &passive}) {
    if (*line) lines.push_back(**line);
  }
  return lines;
}

UnservedClients FindUnservedClients(size_t pool_size, bool tls_available) {
  return {.no_port = FindUnservedPort(),
          .closed = FindRulesThatAdmitNobody(),
          .no_session = FindUnservedPool(pool_size),
          .named_users = FindUnservedNamedUsers(tls_available),
          .folder = FindUnservedFiles(),
          .passive = FindUnusablePassiveAddress()};
}

}  // namespace harbix
