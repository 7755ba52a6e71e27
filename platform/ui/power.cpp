#include "platform/ui/power.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QThreadPool>

#include "platform/core/registry.h"

namespace harbix::os {
namespace {

constexpr const char* SCREEN_SAVER = "org.freedesktop.ScreenSaver";

void SimulateUserActivity() {
  QDBusMessage call = QDBusMessage::createMethodCall(SCREEN_SAVER, "/ScreenSaver", SCREEN_SAVER,
                                                     "SimulateUserActivity");
  call.setAutoStartService(false);
  QDBusConnection::sessionBus().send(call);
}

}  // namespace

IdleTimeouts GetIdleTimeouts() {
  IdleTimeouts timeouts;
  for (const auto& [name, text] : ReadRegistryKey(POWER_KEY).value_or(RegistryValues{})) {
    const std::chrono::seconds span(ScanInt32(text).value_or(-1));
    if (span.count() < 0) continue;
    if (name == BATTERY_IDLE_TIMEOUT) timeouts.battery = span;
    if (name == EXTERNAL_IDLE_TIMEOUT) timeouts.external_power = span;
    if (name == WAKE_UP_IDLE_TIMEOUT) timeouts.wake_up = span;
  }
  return timeouts;
}

void ResetIdleTimer() {
  // Joining the bus waits for its answer, so another thread does it.
  QThreadPool::globalInstance()->tryStart(SimulateUserActivity);
}

}  // namespace harbix::os
