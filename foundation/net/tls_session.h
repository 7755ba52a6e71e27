#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/net/openssl_ptr.h"
#include "foundation/net/secure_socket.h"
#include "platform/core/bytes.h"

namespace harbix {

/// How far a call into the TLS library got.
enum class TlsResult {
  Done,
  WantsInput,    ///< Feed it what the peer sent, and call again.
  WantsOutput,   ///< Send what it has produced, and call again.
  PeerNotified,  ///< The peer's close notification has arrived.
  Failed,
};

enum class CertificateMatch { Undecided, Different, Same };

/// What a peer showed of itself in its handshake. It outlives the session, so that a connection
/// that goes on in clear text can still be compared with the connections of the same client.
struct PeerIdentity {
  using Fingerprint = std::array<uint8_t, EVP_MAX_MD_SIZE>;

  bool certificate_demanded = false;  ///< The handshake would have failed without one.
  bool has_certificate = false;
  std::optional<Fingerprint> fingerprint;  ///< Missing when the certificate could not be digested.
};

/// Whether the two peers showed the same certificate, or none.
CertificateMatch ComparePeerIdentities(const PeerIdentity& ours, const PeerIdentity& theirs);

/// One TLS connection that never touches the network: encrypted bytes go in and out through a pair
/// of memory buffers. The owner does the locking.
class CTlsSession {
 public:
  /// Null when the engine has no context for the role, or memory runs out.
  static std::unique_ptr<CTlsSession> Create(TlsMode role, PeerCertificateMode verify_peer);

  TlsResult Handshake();

  /// These move up to one record, and on success drop what was moved from the front of the span.
  TlsResult Write(Bytes& data);
  TlsResult Read(MutableBytes& buffer);

  /// Puts our close notification into the output. False when that is not possible.
  bool SendCloseNotification();

  /// Done once the peer's has been read as well.
  TlsResult AwaitCloseNotification();

  /// Encrypted bytes for the peer.
  Bytes GetOutput();
  void ConsumeOutput(size_t count);

  /// Room for encrypted bytes from the peer.
  MutableBytes GetInputSpace();
  void CommitInput(size_t count);

  /// Whether a `Read` may get somewhere without further input.
  bool HasInput() const;

  /// Whether the input so far ends in the middle of a record.
  bool IsInsideRecord() const;

  /// Whether the input goes on, between two records, with a byte that begins no record: the peer
  /// has left TLS without a word.
  bool IsClearTextNext() const;

  /// What came in behind the peer's close notification, and so is not TLS any more.
  std::vector<uint8_t> TakeUnreadInput();

  /// What the peer has shown so far: nothing before the handshake is through.
  PeerIdentity GetPeerIdentity() const;

 private:
  CTlsSession(SslPtr ssl, BioPtr network) : ssl_(std::move(ssl)), network_(std::move(network)) {}

  TlsResult Classify(int result) const;

  SslPtr ssl_;  ///< Owns the inner half of the pair.
  BioPtr network_;
};

}  // namespace harbix
