#include "platform/core/replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include <fmt/format.h>

#include "platform/core/host_io.h"
#include "platform/core/sharing.h"

namespace harbix::os {
namespace {

std::string MakeTemporaryName() {
  std::random_device random;
  return fmt::format(".harbix-{:08x}{:08x}.tmp", random(), random());
}

void Store(CDescriptor file, Bytes contents) {
  WriteFully(file.Get(), contents);
  Checked(fsync(file.Get()));
  if (!file.Close()) ThrowFileError(errno);
}

}  // namespace

CReplacement::CReplacement(Location target, Bytes contents, mode_t mode)
    : target_(std::move(target)), temporary_{OpenFolderOf(target_), MakeTemporaryName()} {
  RequireReplaceable();
  CDescriptor file = CreateAt(temporary_, O_WRONLY, mode);
  try {
    Store(std::move(file), contents);
  } catch (...) {
    RemoveTemporary();
    throw;
  }
}

CReplacement::~CReplacement() {
  if (!committed_) RemoveTemporary();
}

void CReplacement::Commit() {
  RequireReplaceable();
  const int folder = temporary_.folder.Get();
  Checked(renameat(folder, temporary_.name.c_str(), folder, target_.name.c_str()));
  committed_ = true;

  // The change is made and visible, so a folder that cannot be synchronised is no failure.
  fsync(folder);
}

void CReplacement::RequireReplaceable() const {
  const auto old_file = FindRegularFile(target_);
  if (!old_file) return;
  RequireWritable(*old_file);
  RequireNotOpen(old_file->id);
}

void CReplacement::RemoveTemporary() {
  unlinkat(temporary_.folder.Get(), temporary_.name.c_str(), 0);
}

}  // namespace harbix::os
