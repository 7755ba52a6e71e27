#include "platform/core/host_io.h"

#include <unistd.h>

#include <csignal>
#include <mutex>

namespace harbix::os {

size_t ReadFully(int descriptor, MutableBytes buffer) {
  MutableBytes rest = buffer;
  while (!rest.empty()) {
    const ssize_t count = read(descriptor, rest.data(), rest.size());
    if (count == 0) break;
    if (count < 0 && errno == EINTR) continue;
    rest = rest.subspan(Checked(count));
  }
  return buffer.size() - rest.size();
}

void WriteFully(int descriptor, Bytes data) {
  static std::once_flag signal_ignored;
  std::call_once(signal_ignored, [] { std::signal(SIGXFSZ, SIG_IGN); });

  while (!data.empty()) {
    const ssize_t count = write(descriptor, data.data(), data.size());
    if (count == 0) ThrowFileError(ENOSPC);
    if (count < 0 && errno == EINTR) continue;
    data = data.subspan(Checked(count));
  }
}

}  // namespace harbix::os
