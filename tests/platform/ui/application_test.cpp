/*
 * Runs a real application loop and a message window while modal windows are open above them. Zero
 * timers line up each step so that it happens inside the innermost loop. The tests show that a
 * signal ends all the loops, and that timers and messages from another thread still get through.
 */
#include "platform/ui/application.h"

#include <csignal>
#include <thread>

#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_window.h"
#include "tests/support/widgets.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

/// Runs `body` as the first thing in its message loop.
class CScriptedApp : public CApplication {
 public:
  explicit CScriptedApp(std::function<void()> body) : body_(std::move(body)) {}

  bool InitInstance() override {
    // The timer cannot fire before the loop runs, so the body starts only after this method has
    // returned.
    QTimer::singleShot(0, body_);
    return true;
  }

 private:
  std::function<void()> body_;
};

TEST(ApplicationTest, ASignalExitsFromUnderModalWindowsWithoutConfirmingThem) {
  for (const int number : {SIGINT, SIGTERM}) {
    bool confirmed = false;
    CScriptedApp app([&] {
      CDialog dialog;
      // Each timer is set just before a call that blocks and fires in the loop of that call. The
      // dialog opens first, the question opens above it, and the signal is raised while both are
      // waiting.
      QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { std::raise(number); });
        confirmed |= AskYesNo(u"Go on?");
      });
      confirmed |= dialog.DoModal();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(confirmed);
  }
}

class CCountingWindow : public CMessageWindow {
 public:
  int messages = 0;
  int last_timer = 0;

 private:
  void OnMessage() override {
    EXPECT_EQ(std::this_thread::get_id(), home_thread_);
    ++messages;
  }
  void OnTimer(int id) override { last_timer = id; }

  std::thread::id home_thread_ = std::this_thread::get_id();
};

TEST(MessageWindowTest, IsServedOnItsOwnThreadUnderAModalWindow) {
  constexpr int TIMER_ID = 7;
  CCountingWindow window;
  RunModal([] { ShowMessage(u"Wait"); }, {[&](QWidget&) {
             window.SetTimer(TIMER_ID, 1ms);
             // Joining at once means that the message has been posted before any event is
             // processed here. The window can then only get it through the loop of the modal box.
             std::jthread([&] { window.PostMessage(); }).join();
             EXPECT_TRUE(ProcessEventsUntil(
                 [&] { return window.messages == 1 && window.last_timer == TIMER_ID; }));
           }});
}

}  // namespace
}  // namespace harbix::test
