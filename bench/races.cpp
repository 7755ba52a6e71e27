/*
 * Times eight kinds of work, each by a pair of functions that the table at the end joins: one
 * drives the server through a CClient, the other moves a comparable payload between two sockets in
 * TimeFloor. Connecting a client, loading a certificate and checking uploads and digests stay
 * outside the time. Failures surface as exceptions, also those of the floor's second thread. The
 * sample files must have been written by PrepareSite before the first run.
 */
#include "bench/races.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <latch>

#include "bench/client.h"
#include "bench/site.h"
#include "tests/support/child_process.h"

namespace harbix::bench {
namespace {

// Both sides loop this often and the table counts it as the amount; the label there spells the
// number out and has to change with it.
constexpr size_t ROUND_TRIPS = 2000;
constexpr size_t SMALL_DOWNLOADS = 300;

/// Times `use` on `connections` connections in a row, whose far ends another thread gives to
/// `serve`. The time ends when both sides are done.
template <typename Serve, typename Use>
Seconds TimeFloor(Serve serve, Use use, size_t connections = 1) {
  // Declared before the future, so it is destroyed after it: the destructor of a std::async future
  // waits for the thread, which accepts from this listener.
  const CListener listener;
  std::latch started(1);
  std::future<void> serving = std::async(std::launch::async, [&] {
    started.count_down();
    for (size_t i = 0; i < connections; ++i) {
      CConnection far_end = listener.Accept();
      serve(far_end);
      far_end.Close();
    }
  });
  // Starting the thread is not part of the work, so the clock waits until it runs.
  started.wait();
  return Time([&] {
    for (size_t i = 0; i < connections; ++i) {
      CConnection near_end(listener.GetPort());
      use(near_end);
    }
    // Inside the timed work, so that the far side's remaining work counts too; get also rethrows
    // what serve threw.
    serving.get();
  });
}

// The caller builds the client, so that is over before the clock starts.
Seconds TimeDownloads(CClient client, const Sample& file, size_t count = 1) {
  return Time([&] {
    for (size_t i = 0; i < count; ++i) client.Download(file.name, file.size);
  });
}

Seconds TimeDownloadFloor(const Sample& file, size_t count = 1) {
  // Each file gets a connection of its own: 300 small files make 300 connects and 300 accepts, all
  // timed. The path is built once, ahead of the clock.
  return TimeFloor([path = file.GetHostPath()](CConnection& far_end) { far_end.SendFile(path); },
                   [&](CConnection& near_end) { near_end.Discard(file.size); }, count);
}

Seconds Download(uint16_t port) {
  return TimeDownloads(CClient(port), LARGE_FILE);
}

Seconds DownloadFloor() {
  return TimeDownloadFloor(LARGE_FILE);
}

/// No run pays for clearing away the file of the run before it.
void CheckAndRemoveUpload() {
  // file_size throws when the file is missing, so an upload that left nothing ends the run too.
  Require(file_size(UPLOADED_FILE.GetHostPath()) == UPLOADED_FILE.size,
          "an upload has the wrong size");
  remove(UPLOADED_FILE.GetHostPath());
}

Seconds Upload(uint16_t port) {
  CClient client(port);
  const Seconds time = Time([&] {
    CConnection data = client.Begin(std::string("STOR ") + UPLOADED_FILE.name);
    data.SendFile(LARGE_FILE.GetHostPath());
    client.Finish(data);
  });
  CheckAndRemoveUpload();
  return time;
}

Seconds UploadFloor() {
  const Seconds time =
      TimeFloor([](CConnection& far_end) { far_end.ReceiveFile(UPLOADED_FILE.GetHostPath()); },
                [](CConnection& near_end) { near_end.SendFile(LARGE_FILE.GetHostPath()); });
  CheckAndRemoveUpload();
  return time;
}

Seconds TlsDownload(uint16_t port) {
  return TimeDownloads(CClient(port, Security::Tls), LARGE_FILE);
}

Seconds TlsDownloadFloor() {
  // Loaded ahead of the clock, while the handshake is timed, because AcceptTls and ConnectTls run
  // inside the two lambdas. The one PEM file holds both the chain and the key, hence the same path
  // twice.
  const SslContextPtr context(SSL_CTX_new(TLS_server_method()));
  const std::filesystem::path identity = GetIdentityFile();
  Require(context && SSL_CTX_use_certificate_chain_file(context.get(), identity.c_str()) == 1 &&
              SSL_CTX_use_PrivateKey_file(context.get(), identity.c_str(), SSL_FILETYPE_PEM) == 1,
          "cannot load the certificate");
  return TimeFloor(
      [&](CConnection& far_end) {
        far_end.AcceptTls(context.get());
        far_end.SendFile(LARGE_FILE.GetHostPath());
      },
      [](CConnection& near_end) {
        near_end.ConnectTls();
        near_end.Discard(LARGE_FILE.size);
      });
}

Seconds TextDownload(uint16_t port) {
  CClient client(port);
  client.Ask("TYPE A");
  // Type A sends each LF as CR LF, one byte more per line: 16,777,216 / 64 = 262,144 returns, so
  // 17,039,360 bytes must arrive.
  const size_t added_returns = TEXT_FILE.size / TEXT_LINE_SIZE;
  return Time([&] { client.Download(TEXT_FILE.name, TEXT_FILE.size + added_returns); });
}

/// Converting line ends belongs to the protocol, so the floor sends the file as it is.
Seconds TextDownloadFloor() {
  return TimeDownloadFloor(TEXT_FILE);
}

Seconds RoundTrips(uint16_t port) {
  CClient client(port);
  return Time([&] {
    for (size_t i = 0; i < ROUND_TRIPS; ++i) client.Ask("NOOP");
  });
}

Seconds RoundTripsFloor() {
  return TimeFloor(
      [](CConnection& far_end) {
        // Answers only after a line has come in, and the near end waits for the answer, so
        // requests do not overlap.
        for (size_t i = 0; i < ROUND_TRIPS; ++i) {
          far_end.ReceiveLine();
          far_end.Send("200 Command okay.\r\n");
        }
      },
      [](CConnection& near_end) {
        for (size_t i = 0; i < ROUND_TRIPS; ++i) {
          near_end.Send("NOOP\r\n");
          near_end.ReceiveLine();
        }
      });
}

Seconds SmallDownloads(uint16_t port) {
  return TimeDownloads(CClient(port), SMALL_FILE, SMALL_DOWNLOADS);
}

Seconds SmallDownloadsFloor() {
  return TimeDownloadFloor(SMALL_FILE, SMALL_DOWNLOADS);
}

void DiscardListing(CConnection& connection, size_t expected_lines) {
  // Counting LFs needs no joining of blocks: a line split between two of them still has just one
  // LF.
  size_t lines = 0;
  connection.ReceiveToEnd(
      [&](std::string_view block) { lines += std::ranges::count(block, '\n'); });
  Require(lines == expected_lines, "a listing has the wrong length");
}

Seconds Listing(uint16_t port) {
  CClient client(port);
  return Time([&] {
    CConnection data = client.Begin(std::string("LIST ") + CROWDED_FOLDER.name);
    DiscardListing(data, CROWDED_FOLDER.size);
    client.Finish(data);
  });
}

/// `ls` begins with a line of its own, the total.
Seconds ListingFloor() {
  return TimeFloor(
      [](CConnection& far_end) {
        // Numeric owners and no sorting keep ls from looking up names and from ordering the 10,000
        // entries.
        far_end.SendOutputOf({"ls", "-lnU"}, CROWDED_FOLDER.GetHostPath());
      },
      [](CConnection& near_end) { DiscardListing(near_end, CROWDED_FOLDER.size + 1); });
}

void CheckDigest(const std::string& answer) {
  // Computed at the first call and kept for the later ones. Both callers come here after their
  // time is taken, so this run of md5sum is not measured.
  static const std::string digest = [] {
    test::CChildProcess md5sum({"md5sum", LARGE_FILE.GetHostPath()});
    Require(md5sum.Wait() == 0, "md5sum failed");
    const std::string output = md5sum.GetOutput();
    return output.substr(0, output.find(' '));
  }();
  // The digest may stand anywhere in the answer and in either case, since md5sum adds the file's
  // name to it and a reply has text of its own.
  Require(strcasestr(answer.c_str(), digest.c_str()) != nullptr, "a digest is wrong");
}

Seconds Digest(uint16_t port) {
  CClient client(port);
  std::string answer;
  const Seconds time =
      Time([&] { answer = client.Ask(std::string("SITE MD5 ") + LARGE_FILE.name); });
  CheckDigest(answer);
  return time;
}

Seconds DigestFloor() {
  std::string answer;
  const Seconds time = TimeFloor(
      [](CConnection& far_end) {
        far_end.SendOutputOf({"md5sum", LARGE_FILE.name}, GetSharedFolder());
      },
      [&](CConnection& near_end) {
        near_end.ReceiveToEnd([&](std::string_view block) { answer += block; });
      });
  CheckDigest(answer);
  return time;
}

constexpr size_t LARGE_MIB = LARGE_FILE.size / MIB;

// The ratio is the floor's best time divided by the server's, so 0.5 lets the server take twice as
// long as the floor, and 0.02 fifty times. The amount only turns times into printed speeds and
// does not affect the verdict.
constexpr Race RACES[] = {
    {"binary download of 256 MiB", LARGE_MIB, "MiB", 0.5, Download, DownloadFloor},
    {"binary upload of 256 MiB", LARGE_MIB, "MiB", 0.5, Upload, UploadFloor},
    {"download of 256 MiB under TLS 1.3", LARGE_MIB, "MiB", 0.5, TlsDownload, TlsDownloadFloor},
    {"ASCII download of 16 MiB in 64-byte lines", TEXT_FILE.size / MIB, "MiB", 0.02, TextDownload,
     TextDownloadFloor},
    {"2,000 NOOP round trips", ROUND_TRIPS, "trips", 0.15, RoundTrips, RoundTripsFloor},
    {"300 downloads of 4 KiB", SMALL_DOWNLOADS, "files", 0.1, SmallDownloads, SmallDownloadsFloor},
    {"LIST of 10,000 entries", CROWDED_FOLDER.size, "entries", 0.5, Listing, ListingFloor},
    {"SITE MD5 of 256 MiB", LARGE_MIB, "MiB", 0.5, Digest, DigestFloor},
};

}  // namespace

std::span<const Race> GetRaces() {
  return RACES;
}

}  // namespace harbix::bench
