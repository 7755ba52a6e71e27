#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Settings by name. Every value is text, and names and values are compared exactly. Iterating
/// gives (name, value) pairs. One thread at a time.
class CPropertySet {
 public:
  std::optional<CString> GetString(CStringView key) const;

  /// The number that the value starts with. Nothing when the key is missing or holds no number.
  std::optional<int32_t> GetLong(CStringView key) const;

  void SetString(CStringView key, CStringView value);
  void SetLong(CStringView key, int32_t value);

  /// Whether every entry of `other` is here with the same value.
  bool ContainsAll(const CPropertySet& other) const;
  bool Equals(const CPropertySet& other) const { return entries_ == other.entries_; }

  /// Becomes a copy of `other`.
  void Assign(const CPropertySet& other) { entries_ = other.entries_; }

  /// Takes over every entry of `other` and keeps the rest.
  void Merge(const CPropertySet& other);

  /// Drops the keys that `other` has, whatever their values.
  void RemoveKeys(const CPropertySet& other);

  size_t GetCount() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::map<CString, CString, std::less<>> entries_;
};

}  // namespace harbix
