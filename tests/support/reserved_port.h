#pragma once

#include <cstdint>

#include "platform/core/descriptor.h"

namespace harbix::test {

/// A free port that the host gives to nobody else while the object lives, unless they name it.
///
/// A socket holds it that is bound to every address, shares the port with those that allow it, and
/// never listens. So the code under test, whose sockets allow it, can still bind and listen there,
/// on any address, while whoever asks the host for a free port meanwhile is given another one.
/// Throws when the host has no free port.
class CReservedPort {
 public:
  CReservedPort();

  uint16_t Get() const { return port_; }

  /// Finds out without connecting, so the server counts no client.
  bool HasListener() const;

 private:
  os::CDescriptor holder_;
  uint16_t port_ = 0;
};

}  // namespace harbix::test
