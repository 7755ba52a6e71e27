#include "foundation/net/ssl_socket_engine.h"

#include <algorithm>

#include <openssl/err.h>

#include "foundation/net/entropy.h"
#include "foundation/net/pem_file.h"

namespace harbix {
namespace {

constexpr CStringView TRUSTED_SERVERS_FILE = u"\\OpenSSL\\cert.tmp";

/// Guarded by the engine lock.
struct Role {
  int verify_depth;
  SSL_verify_cb verify_callback = nullptr;
  SSL_CTX* context = nullptr;
};

Role server_role{.verify_depth = 10};
Role client_role{.verify_depth = 9};

int DefaultVerifyCallback(int verdict, X509_STORE_CTX* /*store*/) {
  return verdict;
}

SslContextPtr NewContext(const Role& role, PeerCertificateMode verify_peer) {
  SslContextPtr context(SSL_CTX_new(TLS_method()));
  if (!context) return nullptr;

  SSL_CTX_set_verify(context.get(), ToVerifyMode(verify_peer),
                     role.verify_callback ? role.verify_callback : DefaultVerifyCallback);
  SSL_CTX_set_verify_depth(context.get(), role.verify_depth);
  SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_OFF);

  // A client that closes with a ticket unread resets the connection, and its upload loses its tail.
  SSL_CTX_set_num_tickets(context.get(), 0);
  SSL_CTX_set_options(context.get(), SSL_OP_NO_TICKET);

  // The streams retry a write from a buffer that has since moved or grown.
  SSL_CTX_set_mode(context.get(),
                   SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  return context;
}

bool Trust(SSL_CTX* context, std::span<const CertificatePtr> authorities) {
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  return !authorities.empty() && std::ranges::all_of(authorities, [store](const auto& authority) {
    return X509_STORE_add_cert(store, authority.get()) == 1;
  });
}

/// `chain` is our certificate, followed by those that vouch for it.
bool UseIdentity(SSL_CTX* context, std::span<const CertificatePtr> chain, const KeyPtr& key) {
  if (chain.empty() || !key || SSL_CTX_use_certificate(context, chain.front().get()) != 1) {
    return false;
  }
  for (const CertificatePtr& issuer : chain.subspan(1)) {
    if (SSL_CTX_add1_chain_cert(context, issuer.get()) != 1) return false;
  }
  return SSL_CTX_use_PrivateKey(context, key.get()) == 1 && SSL_CTX_check_private_key(context) == 1;
}

/// Connections that were made from the old context keep it alive for as long as they need it.
bool ReplaceContext(Role& role, SslContextPtr context) {
  ERR_clear_error();
  SSL_CTX_free(std::exchange(role.context, context.release()));
  return role.context != nullptr;
}

}  // namespace

CSslSocketEngine::~CSslSocketEngine() {
  CSslSocketEngine::Cleanup();
}

bool CSslSocketEngine::Startup() {
  if (!CTickSocketEngine::Startup()) return false;
  if (OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS, nullptr) != 1) return false;
  SeedRandomPool();
  return true;
}

void CSslSocketEngine::Cleanup() {
  CTickSocketEngine::Cleanup();
  const CEngineLock lock;
  for (Role* role : {&server_role, &client_role}) {
    SSL_CTX_free(std::exchange(role->context, nullptr));
    role->verify_callback = nullptr;
  }
}

bool CSslSocketEngine::CreateServerContext(CStringView certificate_file, CStringView key_file,
                                           CStringView pass_phrase,
                                           PeerCertificateMode verify_client) {
  const CEngineLock lock;
  const auto chain = LoadCertificates(certificate_file);
  const KeyPtr key = LoadPrivateKey(key_file.empty() ? certificate_file : key_file, pass_phrase);
  SslContextPtr context = NewContext(server_role, verify_client);
  const bool complete = context && Trust(context.get(), chain) &&
                        SSL_CTX_set_default_verify_paths(context.get()) == 1 &&
                        UseIdentity(context.get(), chain, key);
  return ReplaceContext(server_role, complete ? std::move(context) : nullptr);
}

bool CSslSocketEngine::CreateClientContext(CStringView certificate_file, CStringView key_file,
                                           CStringView pass_phrase,
                                           PeerCertificateMode verify_server) {
  const CEngineLock lock;
  SslContextPtr context = NewContext(client_role, verify_server);
  bool complete = context && (Trust(context.get(), LoadCertificates(TRUSTED_SERVERS_FILE)) ||
                              SSL_CTX_set_default_verify_paths(context.get()) == 1);
  if (complete && !certificate_file.empty()) {
    const KeyPtr key = LoadPrivateKey(key_file.empty() ? certificate_file : key_file, pass_phrase);
    complete = UseIdentity(context.get(), LoadCertificates(certificate_file), key);
  }
  return ReplaceContext(client_role, complete ? std::move(context) : nullptr);
}

SSL_CTX* CSslSocketEngine::GetServerSslContext() {
  const CEngineLock lock;
  return server_role.context;
}

SSL_CTX* CSslSocketEngine::GetClientSslContext() {
  const CEngineLock lock;
  return client_role.context;
}

void CSslSocketEngine::SetServerVerifyCallback(SSL_verify_cb callback) {
  const CEngineLock lock;
  server_role.verify_callback = callback;
}

void CSslSocketEngine::SetClientVerifyCallback(SSL_verify_cb callback) {
  const CEngineLock lock;
  client_role.verify_callback = callback;
}

int ToVerifyMode(PeerCertificateMode mode) {
  switch (mode) {
    case PeerCertificateMode::Optional:
      return SSL_VERIFY_PEER;
    case PeerCertificateMode::Required:
      return SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT;
    default:
      return SSL_VERIFY_NONE;
  }
}

}  // namespace harbix
