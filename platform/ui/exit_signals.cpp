#include "platform/ui/exit_signals.h"

#include <sys/eventfd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace harbix {
namespace {

std::atomic<int> signal_counter = -1;

void CountSignal(int /*number*/) {
  const int saved_errno = errno;
  if (const int counter = signal_counter; counter >= 0) eventfd_write(counter, 1);
  errno = saved_errno;
}

}  // namespace

CExitSignals::CExitSignals(std::function<void()> handler)
    : counter_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!counter_) return;  // The signals then keep their default action.

  notifier_.setSocket(counter_.Get());
  notifier_.setEnabled(true);
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this, handler = std::move(handler)] {
    eventfd_t count = 0;
    if (eventfd_read(counter_.Get(), &count) == 0) handler();
  });

  signal_counter = counter_.Get();
  struct sigaction action = {};
  action.sa_handler = CountSignal;
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The handler stays in place, so that a second signal cannot cut an orderly exit short.
CExitSignals::~CExitSignals() {
  signal_counter = -1;
}

}  // namespace harbix
