#pragma once

// A name that is given on more than one line below the same heading of the registry counts with
// its last line; the earlier lines change nothing. Every reader of the registry, and every check of
// what it holds, goes by this one class, so that what a check names is what the program reads.
// One reader at a time; it holds an entry for each heading and name that it was given.

#include <map>
#include <optional>
#include <utility>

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
    const auto [found, added] = lines_.try_emplace({key, name}, line);
    if (added) return std::nullopt;
    return std::exchange(found->second, std::move(line));
  }

  /// Calls `visit(key, name, line)` for the line that counts for each name, by key and name.
  template <typename Visit>
  void VisitCounting(const Visit& visit) const {
    for (const auto& [place, line] : lines_) visit(place.first, place.second, line);
  }

 private:
  std::map<std::pair<CString, CString>, Line> lines_;
};

}  // namespace harbix::os
