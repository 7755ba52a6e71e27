#include "platform/core/staged_file.h"

#include "platform/core/location.h"
#include "platform/core/replacement.h"

namespace harbix {

struct CStagedFile::State : os::CReplacement {
  using CReplacement::CReplacement;
};

CStagedFile::CStagedFile(CStringView path, Bytes contents, Visibility visibility)
    : state_(std::make_unique<State>(
          os::Locate(path), contents,
          visibility == Visibility::OwnerOnly ? os::PRIVATE_FILE_MODE : os::PUBLIC_FILE_MODE)) {}

CStagedFile::~CStagedFile() = default;

void CStagedFile::Commit() {
  state_->Commit();
}

}  // namespace harbix
