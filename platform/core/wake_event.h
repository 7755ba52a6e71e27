#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/descriptor.h"
#include "platform/core/native_socket.h"

namespace harbix::os {

/// What a socket is watched for.
struct Interest {
  bool read = false;
  bool write = false;
};

/// An auto-reset event that sockets can fire as well. One thread waits; any may signal or watch.
class CWakeEvent {
 public:
  /// Throws `std::system_error` when the host has no descriptor left.
  CWakeEvent();

  void Signal();

  /// Fires the event once, as soon as `socket` is ready for `interest` or breaks. A watch replaces
  /// the socket's earlier one and ends with the socket.
  bool Watch(const CNativeSocket& socket, Interest interest, uint32_t tag);

  /// Blocks until the event fires, and returns the tags of the watches that were used up.
  std::vector<uint32_t> Wait();

 private:
  CDescriptor watches_;
  CDescriptor signal_;
};

}  // namespace harbix::os
