#include "app/settings/start_warnings.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "app/rules/rule_store.h"
#include "app/settings/app_settings.h"
#include "engine/settings/setting_keys.h"
#include "foundation/settings/registry_store.h"
#include "foundation/util/directories.h"
#include "platform/app_manager/registration.h"
#include "platform/core/format.h"
#include "platform/core/registry.h"
#include "platform/ui/power.h"

namespace harbix {
namespace {

/// The names of a rule's halves: a word and four digits.
constexpr CStringView RULE_PREFIXES[] = {u"Ip", u"Mask"};
constexpr size_t RULE_INDEX_DIGITS = 4;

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

bool IsRuleName(CStringView name) {
  return std::ranges::any_of(RULE_PREFIXES, [name](CStringView prefix) {
    const CStringView index = name.substr(std::min(prefix.size(), name.size()));
    return name.starts_with(prefix) && index.size() == RULE_INDEX_DIGITS &&
           std::ranges::all_of(index, IsDigit);
  });
}

/// Whether some part of the programs reads a value of that name below that heading. Below one
/// that nothing reads, no name is.
bool IsReadName(ReadKey key, CStringView name) {
  switch (key) {
    case ReadKey::Settings:
      return IsSettingName(name);
    case ReadKey::Rules:
      return IsRuleName(name);
    case ReadKey::Power:
      return std::ranges::find(os::POWER_VALUES, name) != std::end(os::POWER_VALUES);
    case ReadKey::AppManager:
      return name.empty();
    case ReadKey::None:
      return false;
  }
  return false;
}

CString DescribeLine(size_t number) {
  return Format("{}, line {}", os::GetRegistryFileName(), number);
}

CString DescribeLine(const RegistryLine& line) {
  return DescribeLine(line.number);
}

}  // namespace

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
            "{}: no setting is named \"{}\" (names are case-sensitive), so "
            "the line changes nothing",
            DescribeLine(line), *line.name);
      });
    } else if (line.name && key == ReadKey::Power && !IsReadName(key, *line.name)) {
      warnings.Add([&] {
        return Format(
            "{}: the power settings have no value named \"{}\" (names are "
            "case-sensitive), so the line changes nothing",
            DescribeLine(line), *line.name);
      });
    }
  });
}

void FindOverriddenRegistryLines(CStartWarnings& warnings) {
  // Only names that are read can be overridden; any other line is named as unread. So this map
  // holds a few hundred entries at most, however large the file.
  std::map<std::pair<CString, CString>, size_t> last_lines;
  CKeyReader keys;
  os::VisitRegistryLines([&](const RegistryLine& line) {
    const ReadKey key = keys.Classify(line.key);
    if (!line.name || !IsReadName(key, *line.name)) return;
    const auto found = last_lines.try_emplace({line.key, *line.name}, line.number);
    size_t& last = found.first->second;
    if (!found.second) {
      warnings.Add([&] {
        return Format(
            "{}: \"{}\" is given again below the same heading on line {}, which counts "
            "instead, so this line changes nothing",
            DescribeLine(last), *line.name, line.number);
      });
      last = line.number;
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
  if (IsExistingDirectory(root)) return std::nullopt;
  return Format("{} is \"{}\", which is no folder of the device: every client gets 550 on /pub",
                setting::SYS_ROOT_FOLDER, root);
}

}  // namespace harbix
