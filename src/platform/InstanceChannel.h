#pragma once
// The channel by which a second instance hands its documents to a running
// one: a local socket and a locked marker file per instance in a private
// folder of the user's runtime folder. A request is a code (0-5) and, for
// codes 2 and 3, a file name; the answer is one byte.
#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

enum TInstanceRequestCode : uint8_t {
  irActivate = 0, irMayTake = 1, irOpen = 2, irOpenPrint = 3, irIsMinimized = 4, irMinimize = 5,
};

constexpr size_t kMaxRequestPath = 4096;

struct TInstanceRequest {
  uint8_t Code = 0;
  std::string Text;  // the file name (codes 2, 3) or the activation token (code 0)
};

// Reading one request from the bytes received so far.
enum class TParseState { Incomplete, Complete, Bad };
TParseState ParseInstanceRequest(std::span<const uint8_t> data, TInstanceRequest& out);
std::vector<uint8_t> EncodeInstanceRequest(const TInstanceRequest& request);
// A file name a request may carry: absolute, UTF-8, no control characters,
// at most 4096 bytes, naming a regular file (FIFOs and devices never open).
bool AcceptableRequestPath(const std::string& path);

// $XDG_RUNTIME_DIR/korvelin (0700, ours), else /tmp/korvelin-UID; "" when
// neither can be made private.
std::filesystem::path InstanceFolder();

// The running instance's end.
class TInstanceServer : public QObject {
  Q_OBJECT
 public:
  using THandler = std::function<uint8_t(const TInstanceRequest&)>;
  TInstanceServer(std::filesystem::path folder, THandler handler, QObject* parent = nullptr);
  ~TInstanceServer() override;
  bool Listening() const { return lockFd_ >= 0; }

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  std::filesystem::path folder_, socketPath_, lockPath_;
  THandler handler_;
  QLocalServer* server_ = nullptr;
  int lockFd_ = -1;
};

// The second instance's end: every running instance of this user, tried in
// turn. -1 when nothing answered.
class TInstanceClient {
 public:
  explicit TInstanceClient(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // Connects to the first instance that answers request 1 with non-zero.
  bool Find();
  int Send(uint8_t code, const std::string& text = {});
  ~TInstanceClient();

 private:
  std::filesystem::path folder_;
  QLocalSocket* socket_ = nullptr;
};

// True when an instance other than this process holds its marker in `folder`.
bool OtherInstanceRunning(const std::filesystem::path& folder);
