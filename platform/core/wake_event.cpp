#include "platform/core/wake_event.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>

#include <array>
#include <cerrno>
#include <limits>

namespace harbix::os {
namespace {

constexpr uint32_t SIGNAL_TAG = std::numeric_limits<uint32_t>::max();
constexpr int MAX_WATCHES_PER_WAIT = 64;  // Any more fire the next wait at once.

}  // namespace

CWakeEvent::CWakeEvent()
    : watches_(epoll_create1(EPOLL_CLOEXEC)), signal_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  epoll_event watch{.events = EPOLLIN, .data = {.u32 = SIGNAL_TAG}};
  if (!watches_ || !signal_ ||
      epoll_ctl(watches_.Get(), EPOLL_CTL_ADD, signal_.Get(), &watch) != 0) {
    throw std::system_error(errno, std::generic_category(), "wake event");
  }
}

void CWakeEvent::Signal() {
  eventfd_write(signal_.Get(), 1);
}

bool CWakeEvent::Watch(const CNativeSocket& socket, Interest interest, uint32_t tag) {
  epoll_event watch{.events = EPOLLONESHOT, .data = {.u32 = tag}};
  if (interest.read) watch.events |= EPOLLIN;
  if (interest.write) watch.events |= EPOLLOUT;
  return epoll_ctl(watches_.Get(), EPOLL_CTL_MOD, socket.GetDescriptor(), &watch) == 0 ||
         epoll_ctl(watches_.Get(), EPOLL_CTL_ADD, socket.GetDescriptor(), &watch) == 0;
}

std::vector<uint32_t> CWakeEvent::Wait() {
  std::array<epoll_event, MAX_WATCHES_PER_WAIT> events;
  const int count = epoll_wait(watches_.Get(), events.data(), MAX_WATCHES_PER_WAIT, -1);

  std::vector<uint32_t> tags;
  for (int i = 0; i < count; ++i) {
    const uint32_t tag = events[i].data.u32;
    if (tag == SIGNAL_TAG) {
      eventfd_t signals = 0;
      eventfd_read(signal_.Get(), &signals);
    } else {
      tags.push_back(tag);
    }
  }
  return tags;
}

}  // namespace harbix::os
