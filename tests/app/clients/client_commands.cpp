#include "tests/app/clients/client_commands.h"

#include <cctype>
#include <cstring>

#include <fmt/format.h>

#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

/// The certificate names this host, so every client connects to it by name.
constexpr const char* HOST = "localhost";

/// How much of a download arrives before it is broken off.
constexpr int ABORT_AFTER_BYTES = 100'000;

void Append(Words& words, const Words& more) {
  words.insert(words.end(), more.begin(), more.end());
}

// curl
// ---------------------------------------------------------------------------------------------

std::string PercentEncode(std::string_view name) {
  std::string encoded;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || std::strchr("-._~", c) != nullptr) {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", byte);
    }
  }
  return encoded;
}

/// Everything after the program's name, for each URL of a command line.
Words CurlOptions(const Route& route, const Server& server) {
  Words words = {"-q", "--silent", "--show-error", "--ipv4", "--noproxy", "*", "--max-time", "120"};
  if (route.data == DataMode::Active) Append(words, {"--ftp-port", "127.0.0.1"});
  if (route.security == Security::Clear) return words;
  Append(words, {"--verbose", "--ssl-reqd", "--cacert", server.certificate});
  Append(words, route.security == Security::Tls12 ? Words{"--tlsv1.2", "--tls-max", "1.2"}
                                                  : Words{"--tlsv1.3"});
  if (route.ccc == ClearControl::ServerEnds) Append(words, {"--ftp-ssl-ccc"});
  if (route.ccc == ClearControl::BothEnd) Append(words, {"--ftp-ssl-ccc-mode", "active"});
  return words;
}

Words MakeCurlCommand(const Route& route, const Server& server, Operation operation,
                      const fs::path& local, const std::string& remote) {
  const auto url = [&](const std::string& name) {
    return fmt::format("ftp://{}:{}/pub/{}", HOST, server.port, PercentEncode(name));
  };
  Words words = {"curl"};
  Append(words, CurlOptions(route, server));
  switch (operation) {
    case Operation::Upload:
      Append(words, {"--upload-file", local, url(remote)});
      break;
    case Operation::Download:
      Append(words, {"--output", local, url(remote)});
      break;
    case Operation::ResumeUpload:
      Append(words, {"--continue-at", "-", "--upload-file", local, url(remote)});
      break;
    case Operation::ResumeDownload:
      Append(words, {"--continue-at", "-", "--output", local, url(remote)});
      break;
    case Operation::AbortDownload:
      // curl closes the data connection once the range has arrived.
      Append(words, {"--range", fmt::format("0-{}", ABORT_AFTER_BYTES - 1), "--output",
                     local.parent_path() / "part", url(remote), "--next"});
      Append(words, CurlOptions(route, server));
      Append(words, {"--output", local, url("after.txt")});
      break;
  }
  return words;
}

// lftp
// ---------------------------------------------------------------------------------------------

std::string Quoted(const std::string& text) {
  return '"' + text + '"';
}

std::string LftpSettings(const Route& route, const Server& server) {
  std::string settings =
      "set cmd:fail-exit yes\n"
      "set net:max-retries 1\n"
      "set net:timeout 30\n"
      "set net:reconnect-interval-base 1\n"
      "set dns:order inet\n"
      "set xfer:clobber yes\n";
  settings += fmt::format("set ftp:passive-mode {}\n", route.data == DataMode::Passive);
  settings += fmt::format("set ftp:use-mode-z {}\n", route.mode_z);
  settings += fmt::format("set ftp:ssl-use-ccc {}\n", route.ccc != ClearControl::No);
  if (route.security == Security::Clear) return settings + "set ftp:ssl-allow no\n";
  return settings + fmt::format(
                        "set ftp:ssl-force yes\n"
                        "set ftp:ssl-protect-data yes\n"
                        "set ssl:ca-file {}\n"
                        "set ssl:priority NORMAL:-VERS-ALL:+VERS-TLS1.{}\n",
                        Quoted(server.certificate), route.security == Security::Tls12 ? 2 : 3);
}

std::string LftpOperation(Operation operation, const fs::path& local, const std::string& remote) {
  switch (operation) {
    case Operation::Upload:
      return fmt::format("put {} -o {}\n", Quoted(local), Quoted(remote));
    case Operation::Download:
      return fmt::format("get {} -o {}\n", Quoted(remote), Quoted(local));
    case Operation::ResumeUpload:
      return fmt::format("put -c {} -o {}\n", Quoted(local), Quoted(remote));
    case Operation::ResumeDownload:
      return fmt::format("get -c {} -o {}\n", Quoted(remote), Quoted(local));
    case Operation::AbortDownload:
      // Slowed down, the download is still running when the job is killed, which sends ABOR behind
      // a Telnet Interrupt Process. The server ends the session on that, and lftp logs in again.
      return fmt::format(
          "set net:limit-rate {}\n"
          "get {} -o {} &\n"
          "sleep 1\n"
          "kill all\n"
          "set net:limit-rate 0\n"
          "get after.txt -o {}\n",
          ABORT_AFTER_BYTES, Quoted(remote), Quoted(local.parent_path() / "part"), Quoted(local));
  }
  return {};
}

Words MakeLftpCommand(const Route& route, const Server& server, Operation operation,
                      const fs::path& local, const std::string& remote, const fs::path& workspace) {
  const fs::path script = workspace / "lftp.script";
  WriteHostFile(
      script, LftpSettings(route, server) +
                  fmt::format("open -u anonymous,guest@example.com -p {} {}\n", server.port, HOST) +
                  "cd pub\n" + LftpOperation(operation, local, remote));
  return {"/usr/bin/env", "HOME=" + workspace.native(), "lftp", "--norc", "-d", "-f", script};
}

// Python's ftplib
// ----------------------------------------------------------------------------------

constexpr const char* FTPLIB_SCRIPT = R"(import ftplib, os, socket, ssl, sys

host, port, security, ccc, mode, certificate, operation, local, remote = sys.argv[1:]
if security == 'clear':
    ftp = ftplib.FTP(timeout=60)
else:
    context = ssl.create_default_context(cafile=certificate)
    version = {'tls12': ssl.TLSVersion.TLSv1_2, 'tls13': ssl.TLSVersion.TLSv1_3}[security]
    context.minimum_version = context.maximum_version = version
    ftp = ftplib.FTP_TLS(context=context, timeout=60)
ftp.connect(host, int(port))
ftp.login()
if security != 'clear':
    ftp.prot_p()
    print(ftp.sock.version())
if ccc == 'ccc':
    print('> CCC', ftp.ccc())
ftp.set_pasv(mode == 'passive')
ftp.cwd('pub')
ftp.voidcmd('TYPE I')

def download(name, path, rest=None):
    with open(path, 'ab' if rest else 'wb') as file:
        ftp.retrbinary('RETR ' + name, file.write, rest=rest)

def upload(path, name, rest=None):
    with open(path, 'rb') as file:
        file.seek(rest or 0)
        ftp.storbinary('STOR ' + name, file, rest=rest)

if operation == 'upload':
    upload(local, remote)
elif operation == 'download':
    download(remote, local)
elif operation == 'resume-upload':
    upload(local, remote, ftp.size(remote))
elif operation == 'resume-download':
    download(remote, local, os.path.getsize(local))
elif operation == 'abort':
    data = ftp.transfercmd('RETR ' + remote)
    with open(os.path.join(os.path.dirname(local), 'part'), 'wb') as part:
        received = 0
        while received < %d:
            chunk = data.recv(65536)
            if not chunk:
                sys.exit('the download ended before the abort')
            received += part.write(chunk)
    replies = [ftp.abort()]
    data.close()
    while not replies[-1].startswith('226'):
        replies.append(ftp.getmultiline())
    print(' | '.join(replies))
    download('after.txt', local)
ftp.quit()
)";

Words MakeFtplibCommand(const Route& route, const Server& server, Operation operation,
                        const fs::path& local, const std::string& remote,
                        const fs::path& workspace) {
  static constexpr const char* OPERATIONS[] = {"upload", "download", "resume-upload",
                                               "resume-download", "abort"};
  static constexpr const char* SECURITIES[] = {"clear", "tls12", "tls13"};
  const fs::path script = workspace / "ftplib_client.py";
  std::string text = FTPLIB_SCRIPT;
  text.replace(text.find("%d"), 2, std::to_string(ABORT_AFTER_BYTES));
  WriteHostFile(script, text);
  return {"python3",
          script,
          HOST,
          std::to_string(server.port),
          SECURITIES[static_cast<int>(route.security)],
          route.ccc == ClearControl::No ? "keep" : "ccc",
          route.data == DataMode::Passive ? "passive" : "active",
          server.certificate,
          OPERATIONS[static_cast<int>(operation)],
          local,
          remote};
}

}  // namespace

std::vector<std::string> MakeClientCommand(const Route& route, const Server& server,
                                           Operation operation, const fs::path& local,
                                           const std::string& remote, const fs::path& workspace) {
  switch (route.client) {
    case Client::Curl:
      return MakeCurlCommand(route, server, operation, local, remote);
    case Client::Lftp:
      return MakeLftpCommand(route, server, operation, local, remote, workspace);
    case Client::Ftplib:
      return MakeFtplibCommand(route, server, operation, local, remote, workspace);
  }
  return {};
}

std::string GetSecurityEvidence(const Route& route) {
  if (route.security == Security::Clear || route.client == Client::Lftp) return {};
  const std::string version = route.security == Security::Tls12 ? "TLSv1.2" : "TLSv1.3";
  return route.client == Client::Curl ? "SSL connection using " + version : version;
}

}  // namespace harbix::test
