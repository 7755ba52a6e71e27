#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "foundation/net/secure_socket.h"
#include "foundation/net/tls_session.h"
#include "platform/core/clock.h"

namespace harbix {

/// A socket on which TLS can be switched on and off. Its owner sends and receives plain data and
/// sees the same events as on a plain socket; none come during a handshake or while TLS is ending.
///
/// The polling thread drives the handshake (90 seconds at most) and the exchange of close
/// notifications (60 seconds). After `OnTlsClose` or `OnTlsError` the connection goes on in clear
/// text, unless the owner has refused that; where clear text is allowed, a peer may also answer our
/// close notification with clear text instead of its own, and TLS ends with `OnTlsClose`.
///
/// The peer's close notification ends its input as a close would: it is found once the data before
/// it has been read, and TLS then ends, unless the owner holds the peer's close (`HoldPeerClose`),
/// which leaves our side sending. The connection counts as ended in order after that notification,
/// whatever follows, and after a plain close between two records.
class CSslSocket : public CSecureSocket {
 public:
  /// On a socket that is still connecting, the handshake starts once it has connected. Switched
  /// off, TLS sends its close notification only at the second tick, so that what was sent before
  /// it arrives on its own. A shut-down sends it at once.
  bool SetTlsMode(TlsMode mode) override;

  /// From now on this connection moves no byte outside TLS: a TLS error breaks it, and a clean end
  /// of TLS shuts it down.
  void RefuseClearText();

  /// Whether the handshake is over and TLS has not begun to end.
  bool IsTlsEstablished() const;

  /// Whether the peers of the two sockets are the same as far as their certificates can tell. A
  /// connection that has ended TLS in order is judged by what its peer showed while TLS lasted.
  CertificateMatch ComparePeerCertificate(const CSslSocket& other) const;

 protected:
  bool IsTlsActive() const override;
  int DoGetTlsInfoA() const override { return 0; }
  int DoGetTlsInfoB() const override { return 0; }
  int DoGetMaxChunk() const override { return SSL3_RT_MAX_PLAIN_LENGTH; }

  void Reset() override;
  bool DoAccept(CSocketEx& connection) override;
  int DoSend(Bytes data) override;
  int DoReceive(MutableBytes buffer) override;
  void DoShutDown() override;
  void DoClose() override;
  bool DoIsFlushed() override;
  void DoSetReceiveNotify(bool notify) override;
  void DoSetSendNotify(bool notify) override;
  void DoResumeReceive() override;
  void DoResumeSend() override;

  void DispatchAccept() override;
  void DispatchConnect(bool connected) override;
  void DispatchSend() override;
  void DispatchReceive() override;
  void DispatchClose(Ending ending) override;

 private:
  enum class Phase { Handshake, Traffic, Closing };

  bool IsInPhase(Phase phase) const { return tls_ != nullptr && phase_ == phase; }
  void EnterPhase(Phase phase);

  // Starting and ending, in ssl_socket_phases.cpp.
  bool StartTls(TlsMode mode);
  /// Our close notification goes out once the engine has served `notify_at_tick`.
  void StopTls(uint64_t notify_at_tick = 0);
  bool InitSsl(TlsMode mode);
  void FreeSsl(TlsState state);
  void HandleTlsStart();
  void HandleTlsClose();
  void HandleTlsError();
  void AdvanceHandshake();
  void AdvanceClosing();
  /// False while our close notification waits for its tick, or when it could not be made.
  bool SendCloseNotificationWhenDue();

  /// Fails TLS when the phase has lasted too long; otherwise has the next tick look again.
  bool CheckTimeLimit(std::chrono::seconds limit);
  void StirRandom() const;

  /// Nothing when the connection has never been through a handshake, or has lost TLS by an error.
  std::optional<PeerIdentity> GetPeerIdentity() const;

  // Moving bytes. Any of these may end TLS or the connection, and leave `tls_` null.

  /// Does what the library asked for with `result`. True when it is worth calling again.
  bool Serve(TlsResult result, int& pumps_left);

  /// True when no encrypted output is left.
  bool PumpOut();

  /// True when encrypted input arrived.
  bool PumpIn();

  void ReportSend();
  void ReportReceive();

  /// Acts on the peer's close notification, which nothing is left before.
  void EndInput();

  /// Whether a `Receive` has something to find: data, or the end of the input.
  bool HasInputToReport() const;

  static constexpr int MAX_PUMPS_PER_CALL = 16;

  std::unique_ptr<CTlsSession> tls_;
  Phase phase_ = Phase::Handshake;
  CTime phase_start_;
  bool receive_wanted_ = false;  ///< The owner's wishes; the slot's belong to the pumps.
  bool send_wanted_ = false;
  bool clear_text_refused_ = false;
  bool shut_down_wanted_ = false;
  bool peer_notified_ = false;
  std::optional<uint64_t> notify_at_tick_;   ///< While our close notification waits.
  std::vector<uint8_t> clear_input_;         ///< Arrived in one piece with the end of TLS.
  std::optional<PeerIdentity> former_peer_;  ///< Who the peer was, after TLS has ended in order.
};

}  // namespace harbix
