#include "app/rules/rule_warnings.h"

#include <algorithm>
#include <vector>

#include "app/rules/rule_store.h"
#include "app/settings/app_settings.h"
#include "app/settings/rule_names.h"
#include "app/settings/start_warnings.h"
#include "engine/settings/setting_readers.h"
#include "foundation/settings/registry_store.h"
#include "foundation/util/ipv4.h"
#include "foundation/util/numbers.h"
#include "platform/core/format.h"
#include "platform/core/last_line.h"
#include "platform/core/registry.h"

namespace harbix {
namespace {

/// Where the halves of a counted rule stand in the file. As for any value, the last line counts.
struct RuleLines {
  const RegistryLine* address = nullptr;
  const RegistryLine* mask = nullptr;
};

CString DescribeLine(const RegistryLine& line) {
  return DescribeRegistryLine(line.number);
}

CString GetHeading(CStringView key) {
  return Format("[{}]", key.starts_with(u'\\') ? key.substr(1) : key);
}

CString DescribeUnknownName(const RegistryLine& line) {
  CString message = Format(
      "{}: no rule has a value named {}, and below {} only the rules' IpNNNN and MaskNNNN are "
      "read, so the line changes nothing",
      DescribeLine(line), QuoteValue(*line.name), GetHeading(GetRulesRegistryPath()));
  if (!IsSettingName(*line.name)) return message;
  return Format("{}; settings are read below {}", message,
                GetHeading(GetRegistryPath(SETTINGS_SUBKEY)));
}

/// The line of "NetRuleCount" that counts, if the file has one.
const RegistryLine* FindCountLine(const std::vector<RegistryLine>& lines) {
  const CString settings_key = GetRegistryPath(SETTINGS_SUBKEY);
  os::CLastLines<const RegistryLine*> count_lines;
  for (const RegistryLine& line : lines) {
    if (line.name == setting::NET_RULE_COUNT && os::IsSameRegistryKey(line.key, settings_key)) {
      count_lines.Take(line.key, *line.name, &line);
    }
  }
  const RegistryLine* found = nullptr;
  count_lines.VisitCounting(
      [&found](const CString&, const CString&, const RegistryLine* line) { found = line; });
  return found;
}

/// A line for the owner, with the number of the file's line that it names; 0 for none.
struct LineMessage {
  size_t line = 0;
  CString text;
};

/// The count as the file gives it, or as the default has it, and what it is read as when that
/// differs, as in "10001, read as 10,000".
CString DescribeCount(size_t count) {
  const CString text = GetStringSetting(setting::NET_RULE_COUNT);
  if (ReadWholeNumber(text) == static_cast<int64_t>(count)) return text;
  return Format("{}, read as {}", ShowControlCharacters(text), GroupThousands(Format("{}", count)));
}

/// What the file holds below the rules' heading, sorted by what the reader makes of it.
struct RuleFile {
  std::vector<LineMessage> unknown_names;
  std::vector<RuleLines> counted;
  std::vector<const RegistryLine*> beyond;  ///< Values of rules beyond the count, in file order.
};

RuleFile SortRuleLines(const std::vector<RegistryLine>& lines, size_t count) {
  const CString rules_key = GetRulesRegistryPath();
  RuleFile file{.counted = std::vector<RuleLines>(count)};
  os::CLastLines<const RegistryLine*> counted_lines;
  for (const RegistryLine& line : lines) {
    if (!line.name || !os::IsSameRegistryKey(line.key, rules_key)) continue;
    const std::optional<RuleValueName> value = ParseRuleValueName(*line.name);
    if (!value) {
      file.unknown_names.push_back({line.number, DescribeUnknownName(line)});
    } else if (value->number >= count) {
      file.beyond.push_back(&line);
    } else {
      counted_lines.Take(line.key, *line.name, &line);
    }
  }
  counted_lines.VisitCounting([&](const CString&, const CString& name, const RegistryLine* line) {
    const RuleValueName value = *ParseRuleValueName(name);
    RuleLines& rule = file.counted[value.number];
    (value.mask ? rule.mask : rule.address) = line;
  });
  return file;
}

std::optional<LineMessage> DescribeRulesBeyond(const std::vector<const RegistryLine*>& beyond,
                                               size_t count) {
  if (beyond.empty()) return std::nullopt;
  std::vector<size_t> numbers;
  numbers.reserve(beyond.size());
  for (const RegistryLine* line : beyond) {
    numbers.push_back(ParseRuleValueName(*line->name)->number);
  }
  std::ranges::sort(numbers);
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

  const RegistryLine& first = *beyond.front();
  if (numbers.size() == 1) {
    return LineMessage{
        first.number,
        Format("{}: the rule {:04} lies beyond {}, which is {}, so it counts for nothing",
               DescribeLine(first), numbers.front(), setting::NET_RULE_COUNT,
               DescribeCount(count))};
  }
  return LineMessage{first.number,
                     Format("{}: {} rules, from {:04} to {:04}, lie beyond {}, which is {}, so "
                            "they count for nothing",
                            DescribeLine(first), numbers.size(), numbers.front(), numbers.back(),
                            setting::NET_RULE_COUNT, DescribeCount(count))};
}

std::optional<LineMessage> DescribeUnreadableRule(const RuleLines& where, const StoredRule& rule,
                                                  size_t number) {
  for (const auto& [line, text] :
       {std::pair{where.address, &rule.address}, std::pair{where.mask, &rule.mask}}) {
    if (line == nullptr || !*text || ParseIPv4(**text)) continue;
    return LineMessage{line->number,
                       Format("{}: {} is {}, which is not a dotted IPv4 address, so the rule "
                              "{:04} counts for nothing",
                              DescribeLine(*line), *line->name, QuoteValue(**text), number)};
  }
  return std::nullopt;
}

/// The values that the count announces and the file lacks, which the loader fills in such a way
/// that they let nobody in.
std::optional<LineMessage> DescribeMissingValues(const std::vector<RegistryLine>& lines,
                                                 const std::vector<RuleLines>& counted) {
  size_t missing = 0;
  std::optional<CString> first_missing;
  for (size_t number = 0; number < counted.size(); ++number) {
    for (const auto& [line, name] : {std::pair{counted[number].address, GetRuleAddressName(number)},
                                     std::pair{counted[number].mask, GetRuleMaskName(number)}}) {
      if (line != nullptr) continue;
      if (!first_missing) first_missing = name;
      ++missing;
    }
  }
  if (missing == 0) return std::nullopt;

  const RegistryLine* count_line = FindCountLine(lines);
  return LineMessage{
      count_line != nullptr ? count_line->number : 0,
      Format("{}{} is {}, but {} of the values that its rules need {} missing below {}, the "
             "first being {}; a rule without its address or its mask lets nobody in",
             count_line != nullptr ? DescribeLine(*count_line) + u": " : CString(),
             setting::NET_RULE_COUNT, DescribeCount(counted.size()), missing,
             missing == 1 ? u"is" : u"are", GetHeading(GetRulesRegistryPath()), *first_missing)};
}

/// The lines that the rules are read from: the values below their heading, and the count.
std::optional<std::vector<RegistryLine>> ListRuleLines() {
  const CString rules_key = GetRulesRegistryPath();
  const CString settings_key = GetRegistryPath(SETTINGS_SUBKEY);
  std::vector<RegistryLine> lines;
  const bool read = os::VisitRegistryLines([&](const RegistryLine& line) {
    if (!line.name) return;
    if (os::IsSameRegistryKey(line.key, rules_key) ||
        (line.name == setting::NET_RULE_COUNT && os::IsSameRegistryKey(line.key, settings_key))) {
      lines.push_back(line);
    }
  });
  if (!read) return std::nullopt;
  return lines;
}

}  // namespace

void FindUnreadRuleLines(CStartWarnings& warnings) {
  const std::optional<std::vector<RegistryLine>> lines = ListRuleLines();
  if (!lines) return;
  const size_t count = GetRuleCount();
  RuleFile file = SortRuleLines(*lines, count);

  std::vector<LineMessage> messages = std::move(file.unknown_names);
  if (auto beyond = DescribeRulesBeyond(file.beyond, count)) messages.push_back(*beyond);
  const std::vector<StoredRule> stored = LoadRuleMap().value_or(std::vector<StoredRule>(count));
  for (size_t number = 0; number < count; ++number) {
    if (auto problem = DescribeUnreadableRule(file.counted[number], stored[number], number)) {
      messages.push_back(*problem);
    }
  }
  if (auto missing = DescribeMissingValues(*lines, file.counted)) messages.push_back(*missing);

  // In the file's order, so that the owner can go through it from the top.
  std::ranges::stable_sort(messages, {}, &LineMessage::line);
  for (LineMessage& message : messages) warnings.Add(std::move(message.text));
}

}  // namespace harbix
