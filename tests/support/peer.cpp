/*
 * A TCP connection for tests, in clear text or under TLS, that can also misbehave on purpose. The
 * socket is read without blocking: Pull fetches one block, passes it through TLS if that is on and
 * adds the clear text to one buffer, from which the Receive methods take their share. OpenSSL
 * works on memory buffers only, so the test decides when encrypted bytes go out and what is sent
 * with them. Waiting is left to WaitUntil.
 */
#include "tests/support/peer.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <system_error>

#include <openssl/err.h>
#include <openssl/pem.h>

#include "tests/support/wait.h"

namespace harbix::test {
namespace {

constexpr size_t BLOCK_SIZE = 65536;

void Check(bool succeeded, const char* what) {
  // errno must still be that of the failed call, so nothing may come between that call and this
  // check.
  if (!succeeded) throw std::system_error(errno, std::generic_category(), what);
}

sockaddr_in MakeAddress(const std::string& address, uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {inet_addr(address.c_str())}};
}

os::CDescriptor MakeSocket(const std::string& address, bool needs_port_now) {
  os::CDescriptor made(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int on = 1;
  setsockopt(made.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Binding to port 0 would normally reserve a port at once. With this option the choice waits
  // until connect, so that many clients can share the range of ports. A listener needs its port
  // straight away, because it has to tell others about it.
  if (!needs_port_now) setsockopt(made.Get(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
  const sockaddr_in local = MakeAddress(address, 0);
  Check(bind(made.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0, "bind");
  return made;
}

BioPtr ReadFrom(const std::string& text) {
  return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

SslPtr MakeClient(const TlsOptions& options) {
  // The connection holds its own reference to the context, which may therefore be released at the
  // end of this function.
  const SslContextPtr context(SSL_CTX_new(TLS_client_method()));
  SslPtr ssl(SSL_new(context.get()));
  SSL_set_max_proto_version(ssl.get(), options.version);
  if (const auto& identity = options.identity) {
    const CertificatePtr certificate(
        PEM_read_bio_X509(ReadFrom(identity->certificate).get(), nullptr, nullptr, nullptr));
    const KeyPtr key(
        PEM_read_bio_PrivateKey(ReadFrom(identity->key).get(), nullptr, nullptr, nullptr));
    // The connection takes its own references to the certificate and the key. The last argument
    // allows an identity that is already set to be replaced.
    SSL_use_cert_and_key(ssl.get(), certificate.get(), key.get(), nullptr, 1);
  }
  // The connection now owns both buffers. Pull fills the first with what the socket receives, and
  // TakeTlsOutput empties the second.
  SSL_set_bio(ssl.get(), BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
  SSL_set_connect_state(ssl.get());
  return ssl;
}

}  // namespace

CPeer::CPeer(uint16_t port, const std::string& from) : socket_(MakeSocket(from, false)) {
  const sockaddr_in server = MakeAddress("127.0.0.1", port);
  Check(connect(socket_.Get(), reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0,
        "connect");
}

void CPeer::Send(std::string_view data) {
  if (!ssl_) return SendRaw(data);
  SendRaw(Encrypt(data));
}

std::string CPeer::Receive(size_t count) {
  Await([&] { return received_.size() >= count; });
  if (received_.size() < count) throw std::runtime_error("the connection ended early");
  // Anything beyond `count` stays in the buffer for the next call.
  return Take(count);
}

std::string CPeer::ReceiveLine() {
  Await([&] { return received_.find("\r\n") != std::string::npos; });
  const size_t end = received_.find("\r\n");
  if (end == std::string::npos) throw std::runtime_error("the connection ended before a line");
  // Takes the line with its CR LF out of the buffer but returns it without them.
  return Take(end + 2).substr(0, end);
}

std::string CPeer::ReceiveToEnd() {
  // Under TLS the close notification is enough, even if the socket stays open. In clear text it
  // can never come, so the wait lasts until the connection ends.
  Await([&] { return GotCloseNotification(); });
  return Take(received_.size());
}

std::string CPeer::ReceiveAvailable() {
  // Takes what has arrived by now and does not wait for more.
  while (Pull()) {
  }
  return Take(received_.size());
}

bool CPeer::HasEnded() {
  // The end shows up only after everything before it has been read. That data stays in the buffer.
  while (Pull()) {
  }
  return ended_;
}

bool CPeer::StartTls(const TlsOptions& options) {
  ssl_ = MakeClient(options);
  int error = SSL_ERROR_WANT_READ;
  WaitUntil(
      [&] {
        ERR_clear_error();
        error = SSL_get_error(ssl_.get(), SSL_do_handshake(ssl_.get()));
        // Sent even when the handshake has failed, so that the server gets the alert that tells it
        // why.
        if (!ended_) SendRaw(TakeTlsOutput());
        // While the library wants more input, a successful Pull leads to another round. If nothing
        // came and the connection is over, the wait stops and the last error makes the result
        // false.
        return error != SSL_ERROR_WANT_READ || (!Pull() && ended_);
      },
      socket_.Get());
  // Application data may have arrived in the same block as the end of the handshake. Pull could
  // not decrypt it then, and perhaps no further block will come.
  Decrypt();
  return error == SSL_ERROR_NONE;
}

void CPeer::StopTls(std::string_view clear_text) {
  // The close notification and the clear text go out together, so the server may find both in a
  // single read.
  SendRaw(EndTls().append(clear_text));
}

std::string CPeer::EndTls() {
  // The other side must close first. What it sends after that is taken as clear text, because the
  // TLS state is dropped below.
  Await([&] { return GotCloseNotification(); });
  SSL_shutdown(ssl_.get());
  std::string notification = TakeTlsOutput();
  ssl_.reset();
  return notification;
}

void CPeer::SendCloseNotification() {
  SSL_shutdown(ssl_.get());
  SendRaw(TakeTlsOutput());
}

bool CPeer::GotCloseNotification() const {
  // The library also sets that flag for a fatal alert, but then refuses to go on.
  return ssl_ && (SSL_get_shutdown(ssl_.get()) & SSL_RECEIVED_SHUTDOWN) != 0 &&
         SSL_is_init_finished(ssl_.get()) == 1;
}

bool CPeer::GotSessionTicket() const {
  return SSL_SESSION_has_ticket(SSL_get_session(ssl_.get())) == 1;
}

std::string CPeer::Encrypt(std::string_view data) {
  size_t written = 0;
  // Nothing is sent here, so a test can join or split the encrypted bytes itself. Empty data
  // yields just the output that is already waiting.
  if (!data.empty() && SSL_write_ex(ssl_.get(), data.data(), data.size(), &written) != 1) {
    throw std::runtime_error("cannot encrypt");
  }
  return TakeTlsOutput();
}

void CPeer::SendRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = 0;
    WaitUntil([&] {
      // The call may accept only part of the bytes, and the loop sends the rest. When the socket's
      // buffer is full it reports EAGAIN, and the wait goes on.
      count = send(socket_.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      return count >= 0 || errno != EAGAIN;
    });
    Check(count >= 0, "send");
    bytes.remove_prefix(count);
  }
}

void CPeer::SendUrgent(std::string_view bytes) {
  // TCP marks just one byte as urgent, the last of these.
  Check(send(socket_.Get(), bytes.data(), bytes.size(), MSG_OOB | MSG_NOSIGNAL) > 0, "send");
}

void CPeer::ShutDownSending() {
  shutdown(socket_.Get(), SHUT_WR);
}

void CPeer::LimitReceiveBuffer(int size) {
  Check(setsockopt(socket_.Get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size) == 0, "setsockopt");
}

void CPeer::Reset() {
  // A linger time of zero makes closing drop unsent data and reset the connection instead of
  // ending it in good order.
  const linger at_once{.l_onoff = 1, .l_linger = 0};
  setsockopt(socket_.Get(), SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
  Close();
}

bool CPeer::Pull() {
  std::array<char, BLOCK_SIZE> block;
  const ssize_t count = recv(socket_.Get(), block.data(), block.size(), MSG_DONTWAIT);
  if (count <= 0) {
    // A count of 0 is an orderly end and EAGAIN means that nothing has come yet. Any other error
    // also counts as the end, and once set the flag stays set.
    ended_ = ended_ || count == 0 || errno != EAGAIN;
    return false;
  }
  if (ssl_) {
    BIO_write(SSL_get_rbio(ssl_.get()), block.data(), static_cast<int>(count));
    Decrypt();
  } else {
    received_.append(block.data(), count);
  }
  return true;
}

void CPeer::Decrypt() {
  // Before the handshake is done, the bytes just wait in the input buffer, where StartTls uses
  // them.
  if (SSL_is_init_finished(ssl_.get()) != 1) return;
  std::array<char, BLOCK_SIZE> block;
  // Reads until the library has no complete record left. One block from the socket may hold
  // several records, or only part of one.
  for (size_t count = 0; SSL_read_ex(ssl_.get(), block.data(), block.size(), &count) == 1;) {
    received_.append(block.data(), count);
  }
  // The failed read that ends the loop may leave an error in the thread's queue, where it would
  // mislead a later SSL_get_error.
  ERR_clear_error();
}

std::string CPeer::TakeTlsOutput() {
  BIO* output = SSL_get_wbio(ssl_.get());
  std::string bytes(BIO_ctrl_pending(output), '\0');
  BIO_read(output, bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

std::string CPeer::Take(size_t count) {
  std::string taken = received_.substr(0, count);
  received_.erase(0, count);
  return taken;
}

/// Also returns when the connection has ended.
void CPeer::Await(const std::function<bool()>& condition) {
  while (!condition() && !ended_) WaitUntil([&] { return Pull() || ended_; }, socket_.Get());
}

CPeerListener::CPeerListener(const std::string& address) : socket_(MakeSocket(address, true)) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  Check(listen(socket_.Get(), 1) == 0, "listen");
  // The socket was bound to port 0, so the system has picked a free port, which is read back here.
  getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&local), &size);
  port_ = ntohs(local.sin_port);
}

CPeer CPeerListener::Accept() {
  pollfd waiting{.fd = socket_.Get(), .events = POLLIN};
  // Polling with a timeout of 0 never blocks, which leaves the waiting to WaitUntil. Accepting
  // afterwards finds a connection ready.
  WaitUntil([&] { return poll(&waiting, 1, 0) > 0; }, socket_.Get());
  return CPeer(os::CDescriptor(accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC)));
}

}  // namespace harbix::test
