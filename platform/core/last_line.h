#pragma once

// A name that is given on more than one line below the same heading of the registry counts with
// its last line; the earlier lines change nothing. Every reader of the registry, and every check of
// what it holds, goes by this one class, so that what a check names is what the program reads.
// One reader at a time; it holds an entry for each heading and name that it was given.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/text.h"

namespace harbix::os {

/// `Line` is what the reader keeps of a value's line: its number, its text or where it stands.
template <typename Line>
class CLastLines {
 public:
  /// Takes the value lines in the file's order; `key` is spelled as keys are compared. For a name
  /// given before below the same heading, gives what was kept of the line that counted until now,
  /// which changes nothing any more; `line` counts in its stead.
  std::optional<Line> Take(const CString& key, const CString& name, Line line) {
    const auto [found, added] = lines_.try_emplace({key, name}, Counting{lines_.size(), line});
    if (added) return std::nullopt;
    return std::exchange(found->second.line, std::move(line));
  }

  /// Calls `visit(key, name, line)` for the line that counts for each name, by key and name.
  template <typename Visit>
  void VisitCounting(const Visit& visit) const {
    for (const auto& [place, counting] : lines_) visit(place.first, place.second, counting.line);
  }

  /// The same, in the order in which the names were first given.
  template <typename Visit>
  void VisitCountingInFirstOrder(const Visit& visit) const {
    std::vector<const typename Places::value_type*> order(lines_.size());
    for (const auto& entry : lines_) order[entry.second.first] = &entry;
    for (const auto* entry : order)
      visit(entry->first.first, entry->first.second, entry->second.line);
  }

 private:
  struct Counting {
    size_t first;  ///< How many names were given before this one's first line.
    Line line;
  };
  using Places = std::map<std::pair<CString, CString>, Counting>;

  Places lines_;
};

}  // namespace harbix::os
