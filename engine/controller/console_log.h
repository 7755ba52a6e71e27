#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <utility>

#include "engine/messages/records.h"

namespace harbix {

/// The latest entries of a log, and how far the console has read them.
template <typename Entry>
class CConsoleLog {
 public:
  static constexpr size_t CAPACITY = 256;

  /// A full log loses its oldest entry, read or not.
  void Append(Entry entry) {
    if (entries_.size() == CAPACITY) {
      entries_.pop_front();
      if (read_count_ > 0) --read_count_;
    }
    entries_.push_back(std::move(entry));
  }

  /// The oldest entry that the console has not had; null when it has had them all.
  Entry* PeekUnread() { return read_count_ < entries_.size() ? &entries_[read_count_] : nullptr; }

  /// Moves past the entry that `PeekUnread` gave.
  void MarkRead() { ++read_count_; }

  /// Makes every entry unread again.
  void Rewind() { read_count_ = 0; }

 private:
  std::deque<Entry> entries_;
  size_t read_count_ = 0;
};

/// The log of ended transfers. It numbers them, so that a console can tell when it has missed some.
class CFileEventLog : public CConsoleLog<CFtpFileEventMsg> {
 public:
  void AppendNumbered(CFtpFileEventMsg event) {
    event.sequence = next_sequence_;
    Append(std::move(event));
    next_sequence_ = (next_sequence_ + 1) % std::numeric_limits<int32_t>::max();
  }

  void RestartNumbering() { next_sequence_ = 0; }

 private:
  int32_t next_sequence_ = 0;
};

}  // namespace harbix
