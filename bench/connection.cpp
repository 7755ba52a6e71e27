#include "bench/connection.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/measuring.h"

namespace harbix::bench {
namespace {

constexpr size_t BLOCK_SIZE = 32 * KIB;
constexpr size_t TLS_BUFFER_SIZE = BLOCK_SIZE + KIB;  ///< One block, made into records.
constexpr timeval PATIENCE{.tv_sec = 30};
constexpr std::string_view LINE_END = "\r\n";
constexpr char CIPHER[] = "TLS_AES_256_GCM_SHA384";

sockaddr_in MakeAddress(uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

/// An accepted socket inherits these options from its listener.
os::CDescriptor MakeSocket() {
  os::CDescriptor made(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int on = 1;
  CheckCall(setsockopt(made.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 &&
                setsockopt(made.Get(), SOL_SOCKET, SO_RCVTIMEO, &PATIENCE, sizeof PATIENCE) == 0 &&
                setsockopt(made.Get(), SOL_SOCKET, SO_SNDTIMEO, &PATIENCE, sizeof PATIENCE) == 0,
            "socket");
  return made;
}

os::CDescriptor OpenFile(const std::filesystem::path& path, int flags) {
  os::CDescriptor file(open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR));
  CheckCall(static_cast<bool>(file), path.c_str());
  return file;
}

SslContextPtr MakeClientContext() {
  SslContextPtr context(SSL_CTX_new(TLS_client_method()));
  Require(context && SSL_CTX_set_min_proto_version(context.get(), TLS1_3_VERSION) == 1 &&
              SSL_CTX_set_ciphersuites(context.get(), CIPHER) == 1,
          "cannot set up the TLS client");
  // Otherwise each record takes two reads, and the client holds the server back.
  SSL_CTX_set_read_ahead(context.get(), 1);
  SSL_CTX_set_default_read_buffer_len(context.get(), TLS_BUFFER_SIZE);
  return context;
}

}  // namespace

CConnection::CConnection(os::CDescriptor connected)
    : socket_(std::move(connected)), block_(BLOCK_SIZE) {}

CConnection::CConnection(uint16_t port) : CConnection(MakeSocket()) {
  const sockaddr_in server = MakeAddress(port);
  CheckCall(connect(socket_.Get(), reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0,
            "connect");
}

void CConnection::ConnectTls() {
  static const SslContextPtr context = MakeClientContext();
  ShakeHands(context.get(), SSL_connect);
}

void CConnection::AcceptTls(SSL_CTX* context) {
  ShakeHands(context, SSL_accept);
}

void CConnection::Send(std::string_view data) {
  if (!ssl_) {
    return CheckCall(send(socket_.Get(), data.data(), data.size(), 0) == std::ssize(data), "send");
  }
  size_t count = 0;
  Require(SSL_write_ex(ssl_.get(), data.data(), data.size(), &count) == 1 &&
              BIO_flush(SSL_get_wbio(ssl_.get())) == 1,
          "cannot send through TLS");
}

std::string CConnection::ReceiveLine() {
  size_t end = 0;
  while ((end = unread_.find(LINE_END)) == std::string::npos) {
    const std::string_view block = ReceiveBlock();
    Require(!block.empty(), "the connection ended before a line");
    unread_ += block;
  }
  std::string line = unread_.substr(0, end);
  unread_.erase(0, end + LINE_END.size());
  return line;
}

bool CConnection::HasInput() const {
  pollfd input{.fd = socket_.Get(), .events = POLLIN};
  return !unread_.empty() || poll(&input, 1, 0) != 0;
}

void CConnection::SendFile(const std::filesystem::path& path) {
  const os::CDescriptor file = OpenFile(path, O_RDONLY);
  while (const ssize_t count = read(file.Get(), block_.data(), block_.size())) {
    CheckCall(count > 0, "read");
    Send({block_.data(), static_cast<size_t>(count)});
  }
}

void CConnection::ReceiveFile(const std::filesystem::path& path) {
  const os::CDescriptor file = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC);
  ReceiveToEnd([&](std::string_view block) {
    CheckCall(write(file.Get(), block.data(), block.size()) == std::ssize(block), "write");
  });
}

void CConnection::ReceiveToEnd(const BlockHandler& handle) {
  for (std::string_view block = ReceiveBlock(); !block.empty(); block = ReceiveBlock()) {
    handle(block);
  }
}

void CConnection::Discard(size_t size) {
  size_t total = 0;
  ReceiveToEnd([&](std::string_view block) { total += block.size(); });
  Require(total == size, "a download has the wrong size");
}

void CConnection::SendOutputOf(std::vector<std::string> command,
                               const std::filesystem::path& folder) {
  std::vector<char*> argv(command.size() + 1);
  for (size_t i = 0; i < command.size(); ++i) argv[i] = command[i].data();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, socket_.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  int status = 0;
  if (error != 0 || waitpid(child, &status, 0) != child || status != 0) {
    throw std::runtime_error(command[0] + " failed");
  }
}

void CConnection::Close() {
  if (ssl_) SSL_shutdown(ssl_.get());
  ssl_.reset();
  socket_.Close();
}

void CConnection::ShakeHands(SSL_CTX* context, int (*role)(SSL*)) {
  ssl_.reset(SSL_new(context));
  Require(ssl_ && SSL_set_fd(ssl_.get(), socket_.Get()) == 1 && role(ssl_.get()) == 1,
          "the TLS handshake failed");

  // A block makes two records. Unbuffered they would take two writes, and lower the floor.
  BIO* buffer = BIO_new(BIO_f_buffer());
  Require(buffer != nullptr && BIO_set_write_buffer_size(buffer, TLS_BUFFER_SIZE) == 1,
          "cannot buffer the TLS output");
  SSL_set0_wbio(ssl_.get(), BIO_push(buffer, BIO_new_socket(socket_.Get(), BIO_NOCLOSE)));
}

std::string_view CConnection::ReceiveBlock() {
  if (!ssl_) {
    const ssize_t count = recv(socket_.Get(), block_.data(), block_.size(), 0);
    CheckCall(count >= 0, "recv");
    return {block_.data(), static_cast<size_t>(count)};
  }
  size_t count = 0;
  const int result = SSL_read_ex(ssl_.get(), block_.data(), block_.size(), &count);
  Require(result == 1 || SSL_get_error(ssl_.get(), result) == SSL_ERROR_ZERO_RETURN,
          "the TLS connection broke off");
  return {block_.data(), count};
}

CListener::CListener() : socket_(MakeSocket()) {
  sockaddr_in local = MakeAddress(0);
  auto* address = reinterpret_cast<sockaddr*>(&local);
  socklen_t size = sizeof local;
  CheckCall(bind(socket_.Get(), address, size) == 0 && listen(socket_.Get(), 1) == 0 &&
                getsockname(socket_.Get(), address, &size) == 0,
            "listen");
  port_ = ntohs(local.sin_port);
}

CConnection CListener::Accept() const {
  os::CDescriptor accepted(accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
  CheckCall(static_cast<bool>(accepted), "accept");
  return CConnection(std::move(accepted));
}

}  // namespace harbix::bench
