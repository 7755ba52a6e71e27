#include "platform/core/sharing.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/core/host_io.h"

namespace harbix::os {
namespace {

struct SharingTable {
  std::mutex mutex;
  std::multimap<FileId, const CSharingClaim*> claims;
};

/// Never destroyed: a static object may still close its file while the program exits.
SharingTable& GetTable() {
  static auto* const table = new SharingTable;
  return *table;
}

bool Allows(Sharing sharing, Access access) {
  return sharing == Sharing::ReadWrite || (sharing == Sharing::Read && access == Access::Read);
}

}  // namespace

CSharingClaim::CSharingClaim(FileId file, Access access, Sharing sharing)
    : file_(file), access_(access), sharing_(sharing) {
  auto& [mutex, claims] = GetTable();
  const std::lock_guard lock(mutex);
  const auto [first, last] = claims.equal_range(file);
  const bool agreed = std::all_of(first, last, [&](const auto& other) {
    return Allows(other.second->sharing_, access) && Allows(sharing, other.second->access_);
  });
  if (!agreed) ThrowFileError(EBUSY);
  changes_ = first == last ? std::make_shared<std::atomic<uint64_t>>(0) : first->second->changes_;
  expected_ = changes_->load();
  claims.emplace(file, this);
}

CSharingClaim::~CSharingClaim() {
  auto& [mutex, claims] = GetTable();
  const std::lock_guard lock(mutex);
  const auto [first, last] = claims.equal_range(file_);
  claims.erase(std::find_if(first, last, [this](const auto& line) { return line.second == this; }));
}

void CSharingClaim::NoteChange() {
  has_changed_ = true;
  changes_->fetch_add(1);
  ++expected_;
}

bool CSharingClaim::IsBeingChangedElsewhere() const {
  auto& [mutex, claims] = GetTable();
  const std::lock_guard lock(mutex);
  const auto [first, last] = claims.equal_range(file_);
  return std::any_of(first, last, [this](const auto& line) {
    return line.second != this && line.second->has_changed_;
  });
}

void RequireNotOpen(FileId file) {
  auto& [mutex, claims] = GetTable();
  const std::lock_guard lock(mutex);
  if (claims.contains(file)) ThrowFileError(EBUSY);
}

}  // namespace harbix::os
