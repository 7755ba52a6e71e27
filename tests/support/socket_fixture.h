#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/net/ftp_socket.h"
#include "foundation/net/ssl_socket_engine.h"
#include "tests/support/event_loop.h"
#include "tests/support/peer.h"

namespace harbix::test {

/// Owns a socket, notes its events, and moves data through it the way the engine's streams do.
class CEndpoint : public CFtpListener {
 public:
  using CFtpListener::CFtpListener;

  void OnConnect(CFtpSocket* /*socket*/, bool connected) override {
    events.push_back(connected ? FTP_EVENT_CONNECT : FTP_EVENT_CONNECT_FAILED);
  }
  void OnAccept(CFtpSocket* /*socket*/) override { events.push_back(FTP_EVENT_ACCEPT); }
  void OnTlsStart(CFtpSocket* /*socket*/) override { events.push_back(FTP_EVENT_TLS_START); }
  void OnTlsClose(CFtpSocket* /*socket*/) override { events.push_back(FTP_EVENT_TLS_CLOSE); }
  void OnTlsError(CFtpSocket* /*socket*/) override { events.push_back(FTP_EVENT_TLS_ERROR); }

  void OnClose(CFtpSocket* /*socket*/) override {
    events.push_back(FTP_EVENT_CLOSE);
    received_before_close = received;
  }

  void OnSend(CFtpSocket* /*socket*/) override {
    events.push_back(FTP_EVENT_SEND);
    // A copy, so that a write which is retried comes from another place in memory.
    const std::string chunk = outgoing.substr(sent, CHUNK_SIZE);
    const int count = chunk.empty() ? 0 : socket.Send(AsBytes(chunk));
    if (count > 0) sent += count;
    if (count == 0) socket.SetSendNotify(true);
  }

  void OnReceive(CFtpSocket* /*socket*/) override {
    events.push_back(FTP_EVENT_RECEIVE);
    if (!reading) return socket.SetReceiveNotify(true);
    std::array<uint8_t, 1000> block;
    const int count = socket.Receive(block);
    if (count > 0) received += AsChars(std::span(block).first(count));
  }

  void Write(const std::string& data) {
    outgoing += data;
    socket.ResumeSend();
  }

  bool HasSentAll() const { return sent == outgoing.size(); }
  int Count(FtpEvent event) const { return static_cast<int>(std::ranges::count(events, event)); }
  void Await(FtpEvent event) const {
    WaitUntil([&] { return Count(event) > 0; });
  }

  static constexpr size_t CHUNK_SIZE = 40000;

  CFtpSocket socket{*this};
  std::vector<FtpEvent> events;
  std::string outgoing;
  size_t sent = 0;
  std::string received;
  std::string received_before_close;
  bool reading = true;
};

/// A running engine with a listener on loopback. It ticks, and its clock moves, only when a test
/// says so.
class SocketFixture : public testing::Test {
 protected:
  void SetUp() override {
    os::FreezeClock(CTime::Now());
    ASSERT_TRUE(engine.Startup());
    CSocketEngine::SetUsePortRange(false);
    ASSERT_TRUE(listener.socket.CreateEx(0, u"127.0.0.1", PeerCertificateMode::FromContext));
    ASSERT_TRUE(listener.socket.Listen(5));
  }

  uint16_t GetPort() const { return listener.socket.GetSockName().value_or(SocketAddress()).port; }

  /// Connects a peer to `endpoint`.
  CPeer Connect(CEndpoint& endpoint) {
    listener.events.clear();
    CPeer peer(GetPort());
    listener.Await(FTP_EVENT_ACCEPT);
    EXPECT_TRUE(listener.socket.Accept(endpoint.socket));
    return peer;
  }

  /// Returns when `endpoint` has stopped getting events; one that spins never does.
  static void AwaitQuiet(const CEndpoint& endpoint) {
    WaitUntil([&] {
      const size_t before = endpoint.events.size();
      Settle();
      return endpoint.events.size() == before;
    });
  }

  void Tick() {
    engine.Wake();
    Settle();
  }

  void TickUntil(const std::function<bool()>& condition) {
    WaitUntil([&] {
      engine.Wake();
      return condition();
    });
  }

  /// Once TLS has been switched off, our close notification waits for the ticks.
  void TickUntilNotified(CPeer& peer) {
    TickUntil([&] { return peer.HasEnded() || peer.GotCloseNotification(); });
  }

  CTestEventLoop loop;
  CSslSocketEngine engine;
  CEndpoint listener{loop};
  CEndpoint server{loop};
};

}  // namespace harbix::test
