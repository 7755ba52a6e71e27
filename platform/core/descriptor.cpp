#include "platform/core/descriptor.h"

#include <unistd.h>

namespace harbix::os {

CDescriptor& CDescriptor::operator=(CDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    number_ = other.Release();
  }
  return *this;
}

bool CDescriptor::Close() {
  return number_ < 0 || close(Release()) == 0;
}

}  // namespace harbix::os
