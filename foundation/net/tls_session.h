#pragma once

#include <memory>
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

  /// Whether both sessions' peers showed the same certificate, or none.
  CertificateMatch ComparePeerCertificate(const CTlsSession& other) const;

 private:
  CTlsSession(SslPtr ssl, BioPtr network) : ssl_(std::move(ssl)), network_(std::move(network)) {}

  TlsResult Classify(int result) const;

  SslPtr ssl_;  ///< Owns the inner half of the pair.
  BioPtr network_;
};

}  // namespace harbix
