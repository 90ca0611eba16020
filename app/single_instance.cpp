#include "app/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRequest[] = "present\n";
constexpr char kAnswer[] = "ok\n";
// A later start sends its request right after it connects; this only bounds a peer that does not.
constexpr std::chrono::milliseconds kRequestTimeout{1000};
// Between two attempts while the name is held by a socket that does not (yet) take connections.
constexpr std::chrono::milliseconds kRetryPause{10};
constexpr int kBacklog = 8;

class TOwnedFd {
 public:
  explicit TOwnedFd(int fd) : fd_(fd) {}
  ~TOwnedFd() {
    if (fd_ >= 0) close(fd_);
  }
  TOwnedFd(const TOwnedFd&) = delete;
  TOwnedFd& operator=(const TOwnedFd&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

TOwnedFd NewSocket() {
  // Close-on-exec: a terminal that inherited the listener would hold the name after we end.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  return TOwnedFd(fd);
}

socklen_t Address(const std::string& name, sockaddr_un* address) {
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, name.data(), name.size());
  // An abstract name is exactly the bytes the length covers, with no terminating NUL.
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == geteuid();
}

// Reads exactly `expected` from `fd` before `deadline`.
bool Receive(int fd, const std::string& expected, Clock::time_point deadline) {
  std::string got;
  while (got.size() < expected.size()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    char buffer[16];
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, expected.size() - got.size()));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got == expected;
}

bool Send(int fd, const std::string& bytes) {
  // A few bytes always fit an empty socket buffer, so one call either sends all or fails.
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

enum class THandOver : std::uint8_t { kDone, kRetry, kRefused };

THandOver HandOver(const sockaddr_un& address, socklen_t length, Clock::time_point deadline) {
  TOwnedFd connection = NewSocket();
  if (connection.Get() < 0) return THandOver::kRefused;
  if (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // Refused: the holder ended after our bind, or has bound and does not listen yet; EAGAIN:
    // its queue is full for now. Either may pass.
    return errno == ECONNREFUSED || errno == EAGAIN ? THandOver::kRetry : THandOver::kRefused;
  }
  // Somebody else may squat the name; they learn nothing from us, and we run on.
  if (!PeerIsThisUser(connection.Get())) return THandOver::kRefused;
  if (!Send(connection.Get(), kRequest)) return THandOver::kRefused;
  return Receive(connection.Get(), kAnswer, deadline) ? THandOver::kDone : THandOver::kRefused;
}

}  // namespace

std::string InstanceSocketName(uid_t uid, const std::string& display) {
  std::string server = display;
  const auto colon = server.rfind(':');
  const auto dot = server.rfind('.');
  if (colon != std::string::npos && dot != std::string::npos && dot > colon + 1 &&
      dot + 1 < server.size() &&
      server.find_first_not_of("0123456789", dot + 1) == std::string::npos) {
    server.erase(dot);
  }
  std::string name = std::string(1, '\0') + "kestrova/" + std::to_string(uid) + "/" + server;
  // A shortened name could be another display's; without a name the program runs on alone.
  return name.size() <= sizeof(sockaddr_un::sun_path) ? name : std::string();
}

TSingleInstance TSingleInstance::Claim(const std::string& name, std::chrono::milliseconds timeout) {
  if (name.empty()) return TSingleInstance(TRole::kAlone, -1);
  const Clock::time_point deadline = Clock::now() + timeout;
  sockaddr_un address;
  const socklen_t length = Address(name, &address);
  for (;;) {
    TOwnedFd listener = NewSocket();
    if (listener.Get() < 0) break;
    if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      if (listen(listener.Get(), kBacklog) != 0) break;
      return TSingleInstance(TRole::kFirst, listener.Release());
    }
    if (errno != EADDRINUSE) break;
    switch (HandOver(address, length, deadline)) {
      case THandOver::kDone:
        return TSingleInstance(TRole::kHandedOver, -1);
      case THandOver::kRefused:
        return TSingleInstance(TRole::kAlone, -1);
      case THandOver::kRetry:
        break;
    }
    if (Clock::now() + kRetryPause >= deadline) break;
    std::this_thread::sleep_for(kRetryPause);
  }
  return TSingleInstance(TRole::kAlone, -1);
}

TSingleInstance::TSingleInstance(TSingleInstance&& other) noexcept
    : role_(other.role_), listener_(std::exchange(other.listener_, -1)) {
  other.role_ = TRole::kAlone;
}

TSingleInstance& TSingleInstance::operator=(TSingleInstance&& other) noexcept {
  if (this != &other) {
    if (listener_ >= 0) close(listener_);
    role_ = std::exchange(other.role_, TRole::kAlone);
    listener_ = std::exchange(other.listener_, -1);
  }
  return *this;
}

TSingleInstance::~TSingleInstance() {
  if (listener_ >= 0) close(listener_);
}

bool TSingleInstance::Serve(const std::function<void()>& present) {
  if (listener_ < 0) return false;
  TOwnedFd connection(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (connection.Get() < 0) {
    if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED) return true;
    // Out of descriptors, say: the pending connection would keep the socket readable and the
    // main loop busy. Later starts then run on their own.
    close(std::exchange(listener_, -1));
    role_ = TRole::kAlone;
    return false;
  }
  if (!PeerIsThisUser(connection.Get())) return true;
  if (!Receive(connection.Get(), kRequest, Clock::now() + kRequestTimeout)) return true;
  present();
  Send(connection.Get(), kAnswer);
  return true;
}
