#include "exec/script_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "exec/errors.h"

TScriptLock ScriptLock;

// The second open of the script is bash's: xterm's child opens it once in execve (the kernel
// reads the #! line there) and bash opens it again by name to read it, and from then on reads
// its own descriptor, so a rename no longer reaches it. Measured with xterm 379 and bash 5.2:
// exactly these two, 20 ms apart, the first closed before the second, and nothing else opens it.
struct TScriptLock::TPending {
  int ready_fd = -1;  // epoll over the two below
  int opens_fd = -1;  // inotify on the script
  int ended_fd = -1;  // pidfd of the terminal
  int opens = 0;
};

namespace {

constexpr int kOpensOfATerminal = 2;

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A directory of `uid` that nobody else can write into: nobody else can put a file or a link
// where the lock goes, nor take it away.
bool OwnDirectory(const std::string& path, uid_t uid) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
         (st.st_mode & 022) == 0;
}

// Found through the password database and the uid, never through the environment, which a
// program started by another may not share: every instance of the user finds the same file.
// A user with neither (a uid without an entry, a home that is not the user's) locks a file
// beside the script; another user can block that one by taking its name first, but then the
// window says so instead of running unguarded.
std::string LockFilePath(uid_t uid, const std::string& script_dir) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      OwnDirectory(found->pw_dir, uid)) {
    return std::string(found->pw_dir) + "/.kestrova.lock";
  }
  const std::string runtime = "/run/user/" + std::to_string(uid);
  if (OwnDirectory(runtime, uid)) return runtime + "/kestrova.lock";
  return script_dir + ".kestrova-" + std::to_string(uid) + ".lock";
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

int OpenLockFile(const std::string& path, uid_t uid) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != uid || st.st_nlink != 1) {
    close(fd);
    return -1;
  }
  return fd;
}

// One byte of the lock file per script directory: windows that see another /tmp (another mount
// namespace) write another script and need not wait for each other.
off_t KeyOf(const std::string& script_dir) {
  struct stat st {};
  if (stat(script_dir.c_str(), &st) != 0) return 0;
  const std::uint64_t key = (static_cast<std::uint64_t>(st.st_ino) * 0x9E3779B97F4A7C15ULL) ^
                            static_cast<std::uint64_t>(st.st_dev);
  return static_cast<off_t>(key >> 2);  // positive, and room for the one byte after it
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
  pollfd ready{fd, POLLIN, 0};
  int result;
  do {
    result = poll(&ready, 1, MillisecondsUntil(deadline));
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

void Drain(int fd) {
  char events[4096];
  while (read(fd, events, sizeof events) > 0) {
  }
}

enum class TLockOutcome : std::uint8_t { kTaken, kHeld, kFailed };

// Tries the lock once. An open file description's lock: its own per open, so a second window in
// this process waits too, and closing the descriptor ends it.
TLockOutcome TryLock(int fd, const struct flock& range) {
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) return TLockOutcome::kTaken;
    if (errno == EAGAIN || errno == EACCES) return TLockOutcome::kHeld;
    if (errno != EINTR) return TLockOutcome::kFailed;
  }
}

// Waits for the holder to let go and takes the lock; kHeld when the deadline came first. A turn
// ends by closing the lock file, which inotify reports: no polling while waiting. The lock is
// tried again once the watch stands, so a release just before it is not missed.
TLockOutcome WaitForLock(int fd, const struct flock& range, const std::string& path,
                         std::chrono::steady_clock::time_point deadline) {
  const int released = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (released < 0) return TLockOutcome::kFailed;
  TLockOutcome outcome = inotify_add_watch(released, path.c_str(), IN_CLOSE_WRITE) < 0
                             ? TLockOutcome::kFailed
                             : TryLock(fd, range);
  while (outcome == TLockOutcome::kHeld && WaitReadable(released, deadline)) {
    Drain(released);
    outcome = TryLock(fd, range);
  }
  close(released);
  return outcome;
}

}  // namespace

TScriptLock::~TScriptLock() {
  // A terminal still on its way to the script would read the next window's command.
  if (pending_ != nullptr) AwaitPending(std::chrono::steady_clock::now() + kBound);
  Finish();
}

void TScriptLock::Lock(const std::string& script_path) {
  Unlock();
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  if (pending_ != nullptr && !AwaitPending(deadline)) throw ScriptBusy();

  const uid_t uid = getuid();
  const std::string script_dir = DirectoryOf(script_path);
  const std::string path = LockFilePath(uid, script_dir);
  const int fd = OpenLockFile(path, uid);
  if (fd < 0) throw ScriptLockUnavailable();
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = KeyOf(script_dir);
  range.l_len = 1;
  // A free lock is taken at once: only a wait sets up the watch, which costs a tenth of a
  // millisecond and more (closing an inotify descriptor waits for the kernel's grace period).
  TLockOutcome outcome = TryLock(fd, range);
  if (outcome == TLockOutcome::kHeld) outcome = WaitForLock(fd, range, path, deadline);
  if (outcome != TLockOutcome::kTaken) {
    close(fd);
    if (outcome == TLockOutcome::kHeld) throw ScriptBusy();
    throw ScriptLockUnavailable();
  }
  lock_fd_ = fd;
}

void TScriptLock::Unlock() {
  if (pending_ != nullptr) return;
  CloseIfOpen(watch_fd_);
  CloseIfOpen(lock_fd_);
}

void TScriptLock::WatchOpens(const std::string& script_path) {
  if (!Locked()) return;
  CloseIfOpen(watch_fd_);
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) throw ScriptLockUnavailable();
  // Closes too, though only opens count: inotify merges an event into an identical one still
  // unread at the end of its queue, and the close between them keeps two opens two.
  if (inotify_add_watch(fd, script_path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
    close(fd);
    throw ScriptLockUnavailable();
  }
  watch_fd_ = fd;
}

void TScriptLock::HandOver(pid_t pid) {
  if (!Locked() || watch_fd_ < 0) return;
  // By number: glibc 2.36's <sys/pidfd.h> lacks the C linkage for C++.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const int ready = epoll_create1(EPOLL_CLOEXEC);
  epoll_event opened{EPOLLIN, {}};
  epoll_event gone{EPOLLIN, {}};
  if (ended < 0 || ready < 0 || epoll_ctl(ready, EPOLL_CTL_ADD, watch_fd_, &opened) != 0 ||
      epoll_ctl(ready, EPOLL_CTL_ADD, ended, &gone) != 0) {
    // No terminal left to wait for (it has been collected), or nothing to wait with.
    if (ended >= 0) close(ended);
    if (ready >= 0) close(ready);
    Unlock();
    return;
  }
  pending_ = new TPending{ready, watch_fd_, ended};
  watch_fd_ = -1;
  ++hand_overs_;
}

int TScriptLock::Descriptor() const { return pending_ == nullptr ? -1 : pending_->ready_fd; }

bool TScriptLock::Settle(std::uint64_t number) {
  if (pending_ == nullptr || number != hand_overs_) return false;
  alignas(inotify_event) char events[4096];
  ssize_t got;
  while ((got = read(pending_->opens_fd, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if ((event->mask & IN_OPEN) != 0) ++pending_->opens;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  pollfd ended{pending_->ended_fd, POLLIN, 0};
  if (pending_->opens >= kOpensOfATerminal || poll(&ended, 1, 0) > 0) {
    Finish();
    return false;
  }
  return true;
}

bool TScriptLock::AwaitPending(std::chrono::steady_clock::time_point deadline) {
  while (Settle(hand_overs_)) {
    if (!WaitReadable(pending_->ready_fd, deadline)) return !Settle(hand_overs_);
  }
  return true;
}

void TScriptLock::Finish() {
  if (pending_ != nullptr) {
    close(pending_->ready_fd);
    close(pending_->opens_fd);
    close(pending_->ended_fd);
    delete pending_;
    pending_ = nullptr;
  }
  CloseIfOpen(watch_fd_);
  CloseIfOpen(lock_fd_);
}
