#include "platform/ui/message_window.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QTimer>

namespace harbix {
namespace {

constexpr std::chrono::milliseconds LONGEST_PERIOD(std::numeric_limits<int>::max());

}  // namespace

void CMessageWindow::PostMessage() {
  QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

void CMessageWindow::SetTimer(int id, std::chrono::milliseconds period) {
  auto* timer = new QTimer(this);
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
  timer->start(std::min(period, LONGEST_PERIOD));
}

}  // namespace harbix
