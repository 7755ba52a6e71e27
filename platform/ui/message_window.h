#pragma once

#include <chrono>

#include <QObject>

namespace harbix {

/// An invisible receiver of posted messages and timers, which the message loop serves also under
/// modal windows and open menus. What is still pending when it is destroyed is dropped.
class CMessageWindow : public QObject {
 public:
  /// Has `OnMessage` called soon on the user-interface thread. Any thread may call this, and it
  /// never waits.
  void PostMessage();

  /// Has `OnTimer(id)` called at every `period` from now on.
  void SetTimer(int id, std::chrono::milliseconds period);

 protected:
  virtual void OnMessage() = 0;
  virtual void OnTimer(int id) = 0;

 private:
  void customEvent(QEvent* /*event*/) final { OnMessage(); }
};

}  // namespace harbix
