#pragma once

#include <openssl/ssl.h>

#include "foundation/net/secure_socket.h"
#include "foundation/net/tick_socket_engine.h"
#include "platform/core/text.h"

namespace harbix {

/// The third level of the socket engine: starts the TLS library and holds the two contexts that
/// every TLS connection is made from, one for each role.
class CSslSocketEngine : public CTickSocketEngine {
 public:
  ~CSslSocketEngine() override;

  /// Also seeds the library's random pool.
  bool Startup() override;
  void Cleanup() override;

  /// Both paths are the device's; without a key file the key is read from the certificate file.
  /// That file is also what clients' certificates are verified against. A failure leaves no
  /// context.
  static bool CreateServerContext(CStringView certificate_file, CStringView key_file,
                                  CStringView pass_phrase, PeerCertificateMode verify_client);

  /// The same for outgoing connections, which need no certificate of their own. Servers are
  /// verified against "\OpenSSL\cert.tmp" or, without that file, the system's authorities.
  static bool CreateClientContext(CStringView certificate_file, CStringView key_file,
                                  CStringView pass_phrase, PeerCertificateMode verify_server);

  static bool HasServerSslContext() { return GetServerSslContext() != nullptr; }
  static bool HasClientSslContext() { return GetClientSslContext() != nullptr; }
  static SSL_CTX* GetServerSslContext();
  static SSL_CTX* GetClientSslContext();

  /// For the next context of that role. Null leaves the verdict to the library.
  static void SetServerVerifyCallback(SSL_verify_cb callback);
  static void SetClientVerifyCallback(SSL_verify_cb callback);
};

/// The library's verify mode for one of ours.
int ToVerifyMode(PeerCertificateMode mode);

}  // namespace harbix
