#pragma once

#include <string>

namespace harbix::test {

/// A fresh self-signed certificate and its key, both in PEM form.
struct Identity {
  std::string certificate;
  std::string key;
};

/// With a pass phrase the key is encrypted.
Identity MakeIdentity(const std::string& name = "localhost", const std::string& pass_phrase = {});

/// Writes a new identity into the one device file "\server.pem", and returns it. Clients that show
/// `trusted_certificates` will pass a server that uses the file.
Identity InstallServerIdentity(const std::string& trusted_certificates = {});

inline constexpr char16_t SERVER_IDENTITY_FILE[] = u"\\server.pem";

}  // namespace harbix::test
