#include "foundation/settings/property_set.h"

#include <algorithm>

#include "platform/core/format.h"

namespace harbix {

std::optional<CString> CPropertySet::GetString(CStringView key) const {
  const auto entry = entries_.find(key);
  if (entry == entries_.end()) return std::nullopt;
  return entry->second;
}

std::optional<int32_t> CPropertySet::GetLong(CStringView key) const {
  const auto text = GetString(key);
  return text ? ScanInt32(*text) : std::nullopt;
}

void CPropertySet::SetString(CStringView key, CStringView value) {
  entries_.insert_or_assign(CString(key), CString(value));
}

void CPropertySet::SetLong(CStringView key, int32_t value) {
  SetString(key, Format("{}", value));
}

bool CPropertySet::ContainsAll(const CPropertySet& other) const {
  return std::ranges::includes(entries_, other.entries_);
}

void CPropertySet::Merge(const CPropertySet& other) {
  for (const auto& [key, value] : other) SetString(key, value);
}

void CPropertySet::RemoveKeys(const CPropertySet& other) {
  std::erase_if(entries_, [&](const auto& entry) { return other.entries_.contains(entry.first); });
}

}  // namespace harbix
