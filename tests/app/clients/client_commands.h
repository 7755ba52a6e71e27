#pragma once

// How each real FTP client is told to do one thing against the server on the test's port.

#include <filesystem>
#include <string>
#include <vector>

namespace harbix::test {

enum class Client { Curl, Lftp, Ftplib };
enum class DataMode { Passive, Active };
enum class Security { Clear, Tls12, Tls13 };

/// Whether the client clears the control connection with CCC once it has logged in, and who ends
/// TLS there: the server alone, or both sides. Only curl can be told which; lftp and ftplib answer
/// the server's close notification with their own.
enum class ClearControl { No, ServerEnds, BothEnd };

/// One row of the table: a client and the way it reaches the server.
struct Route {
  Client client;
  DataMode data;
  Security security;
  bool mode_z = false;
  ClearControl ccc = ClearControl::No;
};

enum class Operation {
  Upload,
  Download,
  ResumeUpload,    // the server holds the file's start
  ResumeDownload,  // the local file holds the start
  /// Breaks off the download of `remote`, then downloads "after.txt" into `local` in the same
  /// session.
  AbortDownload,
};

/// Where the server is and which certificate it shows.
struct Server {
  uint16_t port = 0;
  std::filesystem::path certificate;
};

/// The command line that does `operation` on the file `remote` in /pub. Whatever a client needs
/// besides, such as a script of its own, is written under `workspace`.
std::vector<std::string> MakeClientCommand(const Route& route, const Server& server,
                                           Operation operation, const std::filesystem::path& local,
                                           const std::string& remote,
                                           const std::filesystem::path& workspace);

/// What the client's output shows when the route's security was in force, such as "TLSv1.3"; empty
/// when the client does not tell.
std::string GetSecurityEvidence(const Route& route);

}  // namespace harbix::test
