#pragma once

#include <cstdint>

#include "foundation/net/socket_ex.h"

namespace harbix {

/// The role that a socket plays in TLS. A listener's is the one its connections start with.
enum class TlsMode { None, Client, Server };

enum class TlsState { None, Started, Failed };

enum class PeerCertificateMode {
  None,         ///< None is asked for.
  Optional,     ///< One is asked for, and verified if it is given.
  Required,     ///< The handshake fails without a good one.
  FromContext,  ///< Whatever the TLS context was created with.
};

/// Adds the bandwidth quota to a socket, and keeps the books on TLS for `CSslSocket`.
///
/// While the engine throttles, a socket moves one quota per period and a third of it per call. The
/// quota counts bytes on the wire.
class CSecureSocket : public CSocketEx {
 public:
  /// `Create`, with the mode that this socket and the ones it accepts will use in a handshake.
  bool CreateEx(uint16_t port, CStringView address, PeerCertificateMode peer_certificate_mode);

  /// Starts TLS in the given role or, with `TlsMode::None`, begins to end it.
  virtual bool SetTlsMode(TlsMode mode) = 0;

  /// True from the start of the handshake until TLS has ended.
  bool IsSecure() const;
  TlsState GetTlsState() const;

  /// Exempts this connection from the quota.
  void SetUnthrottled(bool unthrottled);

  /// Whether anything is left of this period's quota.
  bool CanTransfer() const;

  int GetTlsInfoA() const;
  int GetTlsInfoB() const;

  /// The most that is worth sending in one piece.
  int GetMaxChunk() const;

 protected:
  virtual void OnTlsStart() = 0;
  virtual void OnTlsClose() = 0;
  virtual void OnTlsError() = 0;

  virtual bool IsTlsActive() const { return tls_mode_ != TlsMode::None; }
  virtual int DoGetTlsInfoA() const = 0;
  virtual int DoGetTlsInfoB() const = 0;
  virtual int DoGetMaxChunk() const = 0;

  void Reset() override;
  bool DoAccept(CSocketEx& connection) override;
  int DoSend(Bytes data) override;
  int DoReceive(MutableBytes buffer) override;
  void ThrottleTick() override;

  TlsMode GetTlsMode() const { return tls_mode_; }
  PeerCertificateMode GetPeerCertificateMode() const { return peer_certificate_mode_; }
  void SetTls(TlsMode mode, TlsState state);

 private:
  void ClearTls();
  void ClearThrottle();

  /// How many of `wanted` bytes may move in this call.
  size_t GetBudget(size_t wanted) const;
  int Charge(int count);

  TlsMode tls_mode_ = TlsMode::None;
  TlsState tls_state_ = TlsState::None;
  PeerCertificateMode peer_certificate_mode_ = PeerCertificateMode::None;
  uint64_t bytes_used_ = 0;
  bool unthrottled_ = false;
};

}  // namespace harbix
