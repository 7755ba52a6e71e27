#include "foundation/net/tls_session.h"

#include <array>
#include <optional>
#include <string_view>

#include <openssl/err.h>

#include "foundation/net/ssl_socket_engine.h"

namespace harbix {
namespace {

/// Two full records, so that a transfer's 32 KiB chunk takes one system call.
constexpr size_t PAIR_BUFFER_SIZE = 33 * 1024;

std::optional<PeerIdentity::Fingerprint> GetFingerprint(const X509* certificate) {
  PeerIdentity::Fingerprint digest{};
  if (X509_digest(certificate, EVP_sha1(), digest.data(), nullptr) != 1) return std::nullopt;
  return digest;
}

/// The library reads this thread's error queue to tell why a call failed.
void ForgetEarlierErrors() {
  if (ERR_peek_error() != 0) ERR_clear_error();
}

}  // namespace

std::unique_ptr<CTlsSession> CTlsSession::Create(TlsMode role, PeerCertificateMode verify_peer) {
  SSL_CTX* context = role == TlsMode::Client ? CSslSocketEngine::GetClientSslContext()
                                             : CSslSocketEngine::GetServerSslContext();
  SslPtr ssl(context != nullptr ? SSL_new(context) : nullptr);
  BIO* inner = nullptr;
  BIO* network = nullptr;
  if (!ssl || BIO_new_bio_pair(&inner, PAIR_BUFFER_SIZE, &network, PAIR_BUFFER_SIZE) != 1) {
    return nullptr;
  }
  BioPtr owned_network(network);
  SSL_set_bio(ssl.get(), inner, inner);

  if (verify_peer != PeerCertificateMode::FromContext) {
    SSL_set_verify(ssl.get(), ToVerifyMode(verify_peer), SSL_get_verify_callback(ssl.get()));
  }
  if (role == TlsMode::Client) {
    SSL_set_connect_state(ssl.get());
  } else {
    SSL_set_accept_state(ssl.get());
  }
  return std::unique_ptr<CTlsSession>(new CTlsSession(std::move(ssl), std::move(owned_network)));
}

TlsResult CTlsSession::Handshake() {
  ForgetEarlierErrors();
  return Classify(SSL_do_handshake(ssl_.get()));
}

TlsResult CTlsSession::Write(Bytes& data) {
  ForgetEarlierErrors();
  size_t count = 0;
  const TlsResult result = Classify(SSL_write_ex(ssl_.get(), data.data(), data.size(), &count));
  if (result == TlsResult::Done) data = data.subspan(count);
  return result;
}

TlsResult CTlsSession::Read(MutableBytes& buffer) {
  ForgetEarlierErrors();
  size_t count = 0;
  const TlsResult result = Classify(SSL_read_ex(ssl_.get(), buffer.data(), buffer.size(), &count));
  if (result == TlsResult::Done) buffer = buffer.subspan(count);
  return result;
}

bool CTlsSession::SendCloseNotification() {
  ForgetEarlierErrors();
  return SSL_shutdown(ssl_.get()) >= 0;
}

TlsResult CTlsSession::AwaitCloseNotification() {
  ForgetEarlierErrors();
  const int result = SSL_shutdown(ssl_.get());
  return result == 0 ? TlsResult::WantsInput : Classify(result);
}

Bytes CTlsSession::GetOutput() {
  if (BIO_ctrl_pending(network_.get()) == 0) return {};
  char* data = nullptr;
  const int size = BIO_nread0(network_.get(), &data);
  return {reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(std::max(size, 0))};
}

void CTlsSession::ConsumeOutput(size_t count) {
  char* data = nullptr;
  BIO_nread(network_.get(), &data, static_cast<int>(count));
}

MutableBytes CTlsSession::GetInputSpace() {
  char* space = nullptr;
  const int size = BIO_nwrite0(network_.get(), &space);
  return {reinterpret_cast<uint8_t*>(space), static_cast<size_t>(std::max(size, 0))};
}

void CTlsSession::CommitInput(size_t count) {
  char* space = nullptr;
  BIO_nwrite(network_.get(), &space, static_cast<int>(count));
}

bool CTlsSession::HasInput() const {
  return SSL_pending(ssl_.get()) > 0 || BIO_ctrl_pending(SSL_get_rbio(ssl_.get())) > 0;
}

bool CTlsSession::IsInsideRecord() const {
  // Right behind a record's header the library holds no bytes, and only its state gives it away.
  constexpr std::string_view READING_BODY = "RB";
  return SSL_has_pending(ssl_.get()) == 1 || SSL_rstate_string(ssl_.get()) == READING_BODY;
}

bool CTlsSession::IsClearTextNext() const {
  BIO* input = SSL_get_rbio(ssl_.get());
  if (IsInsideRecord() || BIO_ctrl_pending(input) == 0) return false;
  char* next = nullptr;
  BIO_nread0(input, &next);  // Looks without taking.
  const auto type = static_cast<uint8_t>(*next);
  return type < SSL3_RT_CHANGE_CIPHER_SPEC || type > SSL3_RT_APPLICATION_DATA;
}

std::vector<uint8_t> CTlsSession::TakeUnreadInput() {
  BIO* inner = SSL_get_rbio(ssl_.get());
  std::vector<uint8_t> unread(BIO_ctrl_pending(inner));
  if (!unread.empty()) BIO_read(inner, unread.data(), static_cast<int>(unread.size()));
  return unread;
}

PeerIdentity CTlsSession::GetPeerIdentity() const {
  const X509* certificate = SSL_get0_peer_certificate(ssl_.get());
  return {
      .certificate_demanded =
          (SSL_get_verify_mode(ssl_.get()) & SSL_VERIFY_FAIL_IF_NO_PEER_CERT) != 0,
      .has_certificate = certificate != nullptr,
      .fingerprint = certificate != nullptr ? GetFingerprint(certificate) : std::nullopt,
  };
}

CertificateMatch ComparePeerIdentities(const PeerIdentity& ours, const PeerIdentity& theirs) {
  if (!ours.has_certificate || !theirs.has_certificate) {
    if (ours.certificate_demanded || theirs.certificate_demanded)
      return CertificateMatch::Undecided;
    // Showing no certificate must not be a way round the comparison.
    return ours.has_certificate == theirs.has_certificate ? CertificateMatch::Same
                                                          : CertificateMatch::Different;
  }
  if (!ours.fingerprint || !theirs.fingerprint) return CertificateMatch::Undecided;
  return ours.fingerprint == theirs.fingerprint ? CertificateMatch::Same
                                                : CertificateMatch::Different;
}

TlsResult CTlsSession::Classify(int result) const {
  if (result > 0) return TlsResult::Done;
  switch (SSL_get_error(ssl_.get(), result)) {
    case SSL_ERROR_WANT_READ:
      return TlsResult::WantsInput;
    case SSL_ERROR_WANT_WRITE:
      return TlsResult::WantsOutput;
    case SSL_ERROR_ZERO_RETURN:
      return TlsResult::PeerNotified;
    default:
      return TlsResult::Failed;
  }
}

}  // namespace harbix
