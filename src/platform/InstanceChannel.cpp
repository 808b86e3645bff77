/*
 * Lets a second instance hand requests to a running one over local sockets. Each TInstanceServer
 * listens on <pid>.sock in a private per-user folder and holds an exclusive flock on <pid>.lock
 * while it lives; a marker whose lock can be taken shared belongs to a dead process.
 * TInstanceClient scans the markers, connects, checks the peer's user and sends framed requests of
 * a code byte, a four-byte little-endian length and the text, each answered by one byte from the
 * handler. The server parses incrementally, keeping leftover bytes on the socket, and a timer
 * drops peers that stall.
 */
#include "platform/InstanceChannel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace {
constexpr int kPeerTimeoutMs = 2000;

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces (0 to 3); 9 marks a stray
    // continuation byte or a longer lead, which is refused.
    size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    // For n > 0 all continuation bytes must lie inside the string; for n = 0 the added 1 makes the
    // test never fail. Example: a two-byte sequence at i = 0 of a two-byte string gives n = 1, and
    // 1 < 2 passes.
    if (n == 9 || i + n >= s.size() + (n ? 0 : 1)) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

// A folder only this user can enter.
bool PrivateFolder(const fs::path& p) {
  ::mkdir(p.c_str(), 0700);
  struct stat st;
  // lstat, so a symbolic link is not followed; the path must be a real folder owned by this user.
  // mkdir's result is ignored because the folder may already exist.
  if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // Loose permissions are tightened to 0700; if that fails the folder is rejected.
  if ((st.st_mode & 0777) != 0700 && ::chmod(p.c_str(), 0700) != 0) return false;
  return true;
}

// SO_PEERCRED gives the connected process's user; if it cannot be read, the peer counts as another
// user.
bool PeerIsUs(qintptr fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::geteuid();
}
}  // namespace

// Example: 02 05 00 00 00 followed by "/a/bc" is 10 bytes and Complete; its first 9 bytes are
// Incomplete; 11 bytes are Bad.
TParseState ParseInstanceRequest(std::span<const uint8_t> data, TInstanceRequest& out) {
  if (data.size() < 5) return TParseState::Incomplete;
  uint32_t len = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
  // A bad code or a length over kMaxRequestPath is refused from the header alone, so a huge
  // declared length never makes the reader wait for it.
  if (data[0] > irMinimize || len > kMaxRequestPath) return TParseState::Bad;
  if (data.size() < 5 + size_t(len)) return TParseState::Incomplete;
  // Trailing bytes count as Bad, so a caller holding several requests must pass only the first.
  if (data.size() > 5 + size_t(len)) return TParseState::Bad;
  out.Code = data[0];
  out.Text.assign(reinterpret_cast<const char*>(data.data() + 5), len);
  return TParseState::Complete;
}

// Inverse of ParseInstanceRequest; text longer than kMaxRequestPath still encodes but the server
// refuses it.
std::vector<uint8_t> EncodeInstanceRequest(const TInstanceRequest& r) {
  std::vector<uint8_t> out{r.Code};
  uint32_t len = uint32_t(r.Text.size());
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(len >> (8 * i)));
  out.insert(out.end(), r.Text.begin(), r.Text.end());
  return out;
}

bool AcceptableRequestPath(const std::string& path) {
  // Rejects relative, oversized or non-UTF-8 names, then any control character, newline included.
  if (path.empty() || path.size() > kMaxRequestPath || path[0] != '/' || !ValidUtf8(path)) return false;
  for (unsigned char c : path)
    if (c < 32 || c == 127) return false;
  struct stat st;
  // stat follows symbolic links, so a link to a regular file passes; anything other than a regular
  // file is refused.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

fs::path InstanceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The runtime folder is used only when set to an absolute path that can be made private; the
  // /tmp fallback must pass the same check because another user may have made it first.
  if (runtime && *runtime && runtime[0] == '/') {
    fs::path p = fs::path(runtime) / "korvelin";
    if (PrivateFolder(p)) return p;
  }
  fs::path p = "/tmp/korvelin-" + std::to_string(::geteuid());
  if (PrivateFolder(p)) return p;
  // With an empty path the server constructor does nothing and Find connects to nobody.
  return {};
}

// --- server ---

TInstanceServer::TInstanceServer(fs::path folder, THandler handler, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), handler_(std::move(handler)) {
  if (folder_.empty()) return;
  // Files are named by process id, so each instance has its own socket and marker.
  std::string id = std::to_string(::getpid());
  socketPath_ = folder_ / (id + ".sock");
  lockPath_ = folder_ / (id + ".lock");
  ::unlink(socketPath_.c_str());
  // A socket file left by an earlier process with the same id was removed above; listening on an
  // existing path would fail.
  server_ = new QLocalServer(this);
  // UserAccessOption limits the socket file to this user; Accept checks each peer again.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(QString::fromStdString(socketPath_.string()))) return;
  // The lock is taken only after listening succeeds, and only with it held are connections served
  // and Listening() true.
  int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Non-blocking: if the lock is already held, give up rather than wait.
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  lockFd_ = fd;
  connect(server_, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

TInstanceServer::~TInstanceServer() {
  if (server_) server_->close();
  // The marker is unlinked before close releases its lock, so the file is gone before it could
  // look dead.
  if (lockFd_ >= 0) {
    ::unlink(lockPath_.c_str());
    ::close(lockFd_);
  }
  // socketPath_ is set even when listening or locking failed, so any socket file is still removed.
  if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
}

void TInstanceServer::Accept() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    // Connections from other users are aborted at once.
    if (!PeerIsUs(s->socketDescriptor())) {
      s->abort();
      s->deleteLater();
      continue;
    }
    connect(s, &QLocalSocket::readyRead, this, [this, s] { Read(s); });
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    // A peer that does not finish a request in time is dropped.
    auto* timer = new QTimer(s);
    // The timer is a child of the socket and dies with it; Read restarts it after each answer, so
    // the limit applies per request, not per connection.
    timer->setInterval(kPeerTimeoutMs);
    connect(timer, &QTimer::timeout, s, [s] { s->abort(); });
    timer->start();
  }
}

void TInstanceServer::Read(QLocalSocket* s) {
  // Bytes left over from earlier reads are stored on the socket itself, so several peers can be
  // served at once.
  QByteArray buf = s->property("pending").toByteArray() + s->readAll();
  for (;;) {
    TInstanceRequest r;
    auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buf.constData()), size_t(buf.size()));
    // One request at a time: the length field tells where it ends.
    size_t need = bytes.size() >= 5 ? 5 + (size_t(bytes[1]) | size_t(bytes[2]) << 8 | size_t(bytes[3]) << 16 |
                                           size_t(bytes[4]) << 24)
                                    : 0;
    // Trims to the first request when more bytes are queued; a length over the limit stays
    // untrimmed so ParseInstanceRequest reports Bad. Example: a 10-byte open followed by a 5-byte
    // activation is 15 bytes; the first pass takes 10, the second the remaining 5.
    if (need && need <= 5 + kMaxRequestPath && bytes.size() > need) bytes = bytes.first(need);
    TParseState state = ParseInstanceRequest(bytes, r);
    // An incomplete tail is stored in "pending" below until more bytes arrive.
    if (state == TParseState::Incomplete) break;
    if (state == TParseState::Bad) {
      s->abort();
      return;
    }
    buf.remove(0, qsizetype(bytes.size()));
    uint8_t answer = 0;
    // Open requests whose path is unacceptable are answered 0 without reaching the handler.
    if ((r.Code != irOpen && r.Code != irOpenPrint) || AcceptableRequestPath(r.Text)) answer = handler_(r);
    // The peer may have gone while the handler ran; then no answer is written and any remaining
    // bytes are dropped.
    if (s->state() != QLocalSocket::ConnectedState) return;
    s->write(reinterpret_cast<const char*>(&answer), 1);
    s->flush();
    if (auto* timer = s->findChild<QTimer*>()) timer->start();
  }
  s->setProperty("pending", buf);
}

// --- client ---

TInstanceClient::~TInstanceClient() { delete socket_; }

// Tries each live marker in directory order and keeps the first connection whose instance answers
// irMayTake with a non-zero byte; that socket stays open for later Send calls.
bool TInstanceClient::Find() {
  if (folder_.empty()) return false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".lock") continue;
    // A marker nobody locks was left by an instance that died.
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // A shared lock that cannot be taken means the owner still holds its exclusive one.
    bool alive = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    fs::path sock = fs::path(p).replace_extension(".sock");
    // Dead markers and their sockets are removed so later scans skip them.
    if (!alive) {
      ::unlink(p.c_str());
      ::unlink(sock.c_str());
      continue;
    }
    delete socket_;
    socket_ = new QLocalSocket();
    socket_->connectToServer(QString::fromStdString(sock.string()));
    // A failed connection or a peer of another user moves on; its socket is replaced on the next
    // try or deleted after the loop.
    if (!socket_->waitForConnected(kPeerTimeoutMs) || !PeerIsUs(socket_->socketDescriptor())) continue;
    // Send gives -1 on failure and 0 for a refusal; both move on to the next instance.
    if (Send(irMayTake) > 0) return true;
  }
  delete socket_;
  socket_ = nullptr;
  return false;
}

// Blocking calls with timeouts, usable without a running event loop. Returns the answer byte (0 to
// 255), or -1 when not connected, not written or not answered.
int TInstanceClient::Send(uint8_t code, const std::string& text) {
  if (!socket_ || socket_->state() != QLocalSocket::ConnectedState) return -1;
  std::vector<uint8_t> bytes = EncodeInstanceRequest({code, text});
  socket_->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  if (!socket_->waitForBytesWritten(kPeerTimeoutMs)) return -1;
  // Opening a large document may take a while; the answer comes when it is open.
  while (socket_->bytesAvailable() < 1)
    if (!socket_->waitForReadyRead(code == irOpen || code == irOpenPrint ? 60000 : kPeerTimeoutMs)) return -1;
  char c = 0;
  socket_->read(&c, 1);
  return static_cast<unsigned char>(c);
}

// Same liveness test as Find, skipping this process's own marker; dead markers are left in place.
bool OtherInstanceRunning(const fs::path& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::string mine = std::to_string(::getpid()) + ".lock";
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".lock" || p.filename() == mine) continue;
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    bool alive = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    if (alive) return true;
  }
  return false;
}
