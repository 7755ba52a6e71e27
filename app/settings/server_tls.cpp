/*
 * Creates the server's TLS context from the stored settings and answers with nothing on success,
 * or with a sentence for the owner that says what is wrong. CreateServerTls first rules out what
 * the settings alone can show, then lets the socket engine load the files. Only when that fails
 * does ExplainRefusal go through the files again to find the one to blame.
 */
#include "app/settings/server_tls.h"

#include <openssl/x509.h>

#include "app/settings/app_settings.h"
#include "engine/settings/setting_keys.h"
#include "foundation/net/pem_file.h"
#include "foundation/net/ssl_socket_engine.h"
#include "foundation/settings/registry_store.h"
#include "foundation/util/file_ex.h"
#include "foundation/util/path.h"
#include "platform/core/format.h"
#include "platform/core/home.h"
#include "platform/core/secrets.h"

namespace harbix {
namespace {

CString Quote(CStringView key, CStringView path) {
  return Format("{} {}", key, QuoteValue(path));
}

/// A device path of the kind that the setting takes, for an owner who wrote a host path.
CStringView GetExamplePath(CStringView key) {
  return key == setting::SSL_KEY_FILE ? u"\\Windows\\server.key" : u"\\Windows\\server.crt";
}

std::optional<CString> FindFileProblem(CStringView key, CStringView path) {
  // The resolved path is what gets checked, while the messages quote the path as the setting has
  // it.
  const std::optional<CFileStatusEx> status = CFileEx::GetStatus(ResolveSettingPath(path));
  if (!status) {
    return Format(
        "{} does not exist; it names a file of the device, such as {}, where \\ is the "
        "folder {}",
        Quote(key, path), GetExamplePath(key), os::GetDeviceDirectory().string());
  }
  if (status->IsDirectory()) return Quote(key, path) + u" is a folder";
  return std::nullopt;
}

/// Why the library refused the files, found by loading them again one at a time.
CString ExplainRefusal(CStringView certificate_file, CStringView key_file,
                       CStringView pass_phrase) {
  // Without a key file the key is expected in the certificate file, so the messages about the key
  // then name that setting and path.
  const CStringView key_setting = key_file.empty() ? setting::SSL_CERT_FILE : setting::SSL_KEY_FILE;
  const CStringView key_path = key_file.empty() ? certificate_file : key_file;
  // The order matters: the certificate, then the key, then the pair. The comparison further down
  // takes the chain's first entry and the loaded key, which these earlier returns guarantee to
  // exist.
  if (auto problem = FindFileProblem(setting::SSL_CERT_FILE, certificate_file)) return *problem;
  const std::vector<CertificatePtr> chain = LoadCertificates(certificate_file);
  if (chain.empty()) {
    return Quote(setting::SSL_CERT_FILE, certificate_file) + u" holds no readable certificate";
  }
  if (auto problem = FindFileProblem(key_setting, key_path)) return *problem;
  const KeyPtr key = LoadPrivateKey(key_path, pass_phrase);
  // A key that did not load may be absent or merely locked, and the owner needs a different hint
  // for each.
  if (!key && !MayHoldPrivateKey(key_path)) {
    return Quote(key_setting, key_path) + u" holds no private key";
  }
  if (!key) {
    return Format("{} does not open the key in {}, or the key is damaged", setting::SSL_PASS_PHRASE,
                  Quote(key_setting, key_path));
  }
  // Only the first certificate is compared, so a file that begins with an issuer's certificate
  // ends here even if the right one follows.
  if (X509_check_private_key(chain.front().get(), key.get()) != 1) {
    return Format("the key in {} belongs to another certificate than the one in {}",
                  Quote(key_setting, key_path), Quote(setting::SSL_CERT_FILE, certificate_file));
  }
  // Each check above has passed, so the cause is one that they do not cover.
  return Format("the TLS library refused {} and its key",
                Quote(setting::SSL_CERT_FILE, certificate_file));
}

}  // namespace

std::optional<CString> CreateServerTls() {
  const CString certificate_file = GetStringSetting(setting::SSL_CERT_FILE);
  const CString key_file = GetStringSetting(setting::SSL_KEY_FILE);
  if (certificate_file.empty()) return Format("{} is empty", setting::SSL_CERT_FILE);

  const std::optional<CString> pass_phrase = GetPassPhrase();
  if (!pass_phrase) {
    return Format(
        "{} cannot be opened without the key that protected it, {}; enter the pass "
        "phrase again on the Security page",
        setting::SSL_PASS_PHRASE, os::GetSecretKeyFile().string());
  }
  const PeerCertificateMode verify_client = GetBoolSetting(setting::SSL_AUTH_CLIENT)
                                                ? PeerCertificateMode::Optional
                                                : PeerCertificateMode::None;
  if (CSslSocketEngine::CreateServerContext(certificate_file, key_file, *pass_phrase,
                                            verify_client)) {
    return std::nullopt;
  }
  return ExplainRefusal(certificate_file, key_file, *pass_phrase);
}

}  // namespace harbix
