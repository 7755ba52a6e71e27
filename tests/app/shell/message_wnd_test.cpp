/*
 * Posts each event code through the window's sink and records which listener operation it ends in.
 * Posting only queues the event; the test then runs the event loop until ten calls have been
 * recorded, and compares them in the order of posting. One unknown code is handed to the window
 * directly.
 */
#include "app/shell/message_wnd.h"

#include <gmock/gmock.h>

#include "foundation/net/ftp_listener.h"
#include "tests/support/widgets.h"

namespace harbix::test {
namespace {

class CRecordingListener : public CFtpListener {
 public:
  using CFtpListener::CFtpListener;

  // Grows only when an event is delivered, so its size tells the test how far the queue has been
  // worked off.
  std::vector<std::string> calls;

 private:
  void OnConnect(CFtpSocket* /*socket*/, bool connected) override {
    calls.emplace_back(connected ? "connect" : "connect failed");
  }
  void OnAccept(CFtpSocket* /*socket*/) override { calls.emplace_back("accept"); }
  void OnSend(CFtpSocket* /*socket*/) override { calls.emplace_back("send"); }
  void OnReceive(CFtpSocket* /*socket*/) override { calls.emplace_back("receive"); }
  void OnClose(CFtpSocket* /*socket*/) override { calls.emplace_back("close"); }
  void OnTimer() override { calls.emplace_back("timer"); }
  void OnTlsStart(CFtpSocket* /*socket*/) override { calls.emplace_back("tls start"); }
  void OnTlsClose(CFtpSocket* /*socket*/) override { calls.emplace_back("tls close"); }
  void OnTlsError(CFtpSocket* /*socket*/) override { calls.emplace_back("tls error"); }
};

TEST(MsgWndTest, EachEventReachesItsListenersOperationInTurn) {
  CMsgWnd window;
  CRecordingListener listener(window.GetEventSink());
  // The order differs from a session's natural one, so delivery that sorted or grouped the codes
  // would show. Two of the codes end in OnConnect and differ only in its flag.
  for (const FtpEvent code : {FTP_EVENT_TLS_ERROR, FTP_EVENT_CONNECT_FAILED, FTP_EVENT_ACCEPT,
                              FTP_EVENT_CONNECT, FTP_EVENT_SEND, FTP_EVENT_RECEIVE, FTP_EVENT_CLOSE,
                              FTP_EVENT_TIMER, FTP_EVENT_TLS_START, FTP_EVENT_TLS_CLOSE}) {
    listener.PostEvent(code, nullptr);
  }
  EXPECT_TRUE(listener.calls.empty()) << "Posting never calls the listener itself.";

  ASSERT_TRUE(ProcessEventsUntil([&] { return listener.calls.size() == 10; }));
  EXPECT_THAT(listener.calls,
              testing::ElementsAre("tls error", "connect failed", "accept", "connect", "send",
                                   "receive", "close", "timer", "tls start", "tls close"));

  // Calls the window without the queue, so the count can be checked at once.
  window.OnEvent(static_cast<FtpEvent>(0x4200), listener, nullptr);
  EXPECT_EQ(listener.calls.size(), 10);
}

}  // namespace
}  // namespace harbix::test
