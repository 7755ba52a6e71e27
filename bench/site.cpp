/*
 * Fills the scratch home with the server's settings, its certificate and the samples that the
 * measurements transfer, list or hash. PrepareSite needs the scratch home to exist and runs before
 * the first server starts. The floors reach the same files through host paths that the server
 * offers to its clients.
 */
#include "bench/site.h"

#include <string>

#include <fmt/format.h>

#include "platform/core/text.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"
#include "tests/support/test_certificate.h"

namespace harbix::bench {

void WriteSiteSettings() {
  const std::string identity = ToCodePage(test::SERVER_IDENTITY_FILE);
  test::StoreSettings({
      {"NetMaxConnection", std::to_string(MAX_SESSIONS)},
      {"NetLoginsPerIp", std::to_string(MAX_SESSIONS)},
      {"SysCmdTimeout", "60"},  // An error pause must outlast its measurement.
      {"SysLoginAttempts", "3"},
      {"SSLState", "true"},
      {"SSLCertFile", identity},
      {"SSLKeyFile", identity},
  });
}

namespace {

std::string MakeText() {
  std::string text(TEXT_FILE.size, 'x');
  // Every 64th byte becomes an LF, the first at index 63. The size is a multiple of 64, so the
  // text also ends with one.
  for (size_t end = TEXT_LINE_SIZE; end <= text.size(); end += TEXT_LINE_SIZE) text[end - 1] = '\n';
  return text;
}

}  // namespace

std::filesystem::path Sample::GetHostPath() const {
  return GetSharedFolder() / name;
}

void PrepareSite() {
  WriteSiteSettings();
  test::InstallServerIdentity();
  for (const Sample& file : {LARGE_FILE, SMALL_FILE}) {
    test::WriteHostFile(file.GetHostPath(), test::RandomBytes(file.size));
  }
  test::WriteHostFile(TEXT_FILE.GetHostPath(), MakeText());
  // Five digits give names of equal length, entry-00000.txt to entry-09999.txt.
  for (size_t i = 0; i < CROWDED_FOLDER.size; ++i) {
    test::WriteHostFile(CROWDED_FOLDER.GetHostPath() / fmt::format("entry-{:05}.txt", i), "");
  }
  for (size_t i = 0; i < NUMBERED_FOLDER.size; ++i) {
    test::WriteHostFile(NUMBERED_FOLDER.GetHostPath() / fmt::format("{:05}", i), "");
  }
}

std::filesystem::path GetSharedFolder() {
  return test::DevicePath("My Documents");
}

std::filesystem::path GetIdentityFile() {
  return test::DevicePath("server.pem");
}

}  // namespace harbix::bench
