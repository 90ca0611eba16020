// The rendezvous between a running Kestrova and a later start, with real sockets and, where the
// peer must be another user, a real process of that user. No display needed.
#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/test_support.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr uid_t kOtherUser = 65534;

// A name no other test run uses.
std::string UniqueName() {
  static int count = 0;
  return std::string(1, '\0') + "kestrova-test/" + std::to_string(getpid()) + "/" +
         std::to_string(++count);
}

socklen_t Address(const std::string& name, sockaddr_un* address) {
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
}

int Bound(const std::string& name) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address;
  socklen_t length = Address(name, &address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) ADD_FAILURE() << "bind";
  return fd;
}

int Connected(const std::string& name) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address;
  socklen_t length = Address(name, &address);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) ADD_FAILURE() << "connect";
  return fd;
}

bool Readable(int fd, int timeout_ms) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, timeout_ms) == 1;
}

// What the peer got back: its bytes up to end of file, or "<no end>" when none came in 10 s.
std::string ReadToEnd(int fd) {
  std::string got;
  char buffer[64];
  for (;;) {
    if (!Readable(fd, 10000)) return got + "<no end>";
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<size_t>(n));
  }
}

// Closes its descriptors when the test ends, pass or fail.
struct Closer {
  std::vector<int> fds;
  ~Closer() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
};

// Ends a child of the test when the test ends, pass or fail, unless it was collected.
struct ChildReaper {
  pid_t pid;
  ~ChildReaper() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // Collects the child; its wait status.
  int Collect() {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) pid = 0;
    return status;
  }
};

TEST(SingleInstanceNameTest, NamesTheUserAndTheServerWithoutTheScreen) {
  const std::string nul(1, '\0');
  const struct {
    uid_t uid{};
    std::string display;
    std::string name;
  } cases[] = {
      {1000, ":0", nul + "kestrova/1000/:0"},
      {1000, ":0.0", nul + "kestrova/1000/:0"},
      {1000, ":0.1", nul + "kestrova/1000/:0"},
      {0, ":12", nul + "kestrova/0/:12"},
      {1000, "localhost:10.0", nul + "kestrova/1000/localhost:10"},
      {1000, "host.example.org:1", nul + "kestrova/1000/host.example.org:1"},
      {1000, ":0.", nul + "kestrova/1000/:0."},
      // A socket address holds 108 bytes; one more gives no name rather than a shortened one.
      {1000, std::string(91, 'h') + ":0", nul + "kestrova/1000/" + std::string(91, 'h') + ":0"},
      {1000, std::string(92, 'h') + ":0", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstanceSocketName(c.uid, c.display), c.name) << c.display;
  }
}

TEST(SingleInstanceTest, TheFirstHoldsTheNameUntilItEnds) {
  const std::string name = UniqueName();
  {
    TSingleInstance first = TSingleInstance::Claim(name, milliseconds(1000));
    ASSERT_EQ(first.Role(), TSingleInstance::TRole::kFirst);
    const int flags = fcntl(first.Descriptor(), F_GETFD);
    EXPECT_TRUE(flags & FD_CLOEXEC) << "a terminal must not inherit the name";
    EXPECT_TRUE(fcntl(first.Descriptor(), F_GETFL) & O_NONBLOCK);
    Closer peer{{Connected(name)}};  // the name is taken
  }
  // Nothing is left behind: the next start is the first again, at once.
  TSingleInstance next = TSingleInstance::Claim(name, milliseconds(1000));
  EXPECT_EQ(next.Role(), TSingleInstance::TRole::kFirst);
}

TEST(SingleInstanceTest, ALaterClaimHandsOverAfterTheFirstPresented) {
  const std::string name = UniqueName();
  TSingleInstance first = TSingleInstance::Claim(name, milliseconds(1000));
  ASSERT_EQ(first.Role(), TSingleInstance::TRole::kFirst);
  std::atomic<int> presented = 0;
  std::thread server([&] {
    if (Readable(first.Descriptor(), 10000)) first.Serve([&] { ++presented; });
  });
  TSingleInstance second = TSingleInstance::Claim(name, milliseconds(10000));
  const int presented_before_answer = presented;
  server.join();
  EXPECT_EQ(second.Role(), TSingleInstance::TRole::kHandedOver);
  EXPECT_EQ(second.Descriptor(), -1);
  EXPECT_EQ(presented_before_answer, 1) << "the answer comes after the window is in front";
}

// The holder ends between a failed bind and the connect (here: it never listened, then goes).
TEST(SingleInstanceTest, ANameGivenUpDuringTheClaimIsTaken) {
  const std::string name = UniqueName();
  const int holder = Bound(name);
  std::thread ending([holder] {
    std::this_thread::sleep_for(milliseconds(100));
    close(holder);
  });
  TSingleInstance claim = TSingleInstance::Claim(name, milliseconds(10000));
  ending.join();
  EXPECT_EQ(claim.Role(), TSingleInstance::TRole::kFirst);
}

// Holders of the name that never tell a later start it was taken over.
TEST(SingleInstanceTest, AHolderThatDoesNotAnswerLeavesTheClaimAloneInTime) {
  struct Holder {
    const char* what{};
    bool listens{};
    std::function<void(int connection)> reply;  // null: never accepts
  };
  const Holder holders[] = {
      {"bound, never listening", false, nullptr},
      {"listening, never accepting", true, nullptr},
      {"closing at once", true, [](int) {}},
      {"answering something else", true,
       [](int connection) { (void)!write(connection, "no\n", 3); }},
      {"reading, never answering", true,
       [](int connection) {
         char buffer[64];
         (void)!read(connection, buffer, sizeof buffer);
         Readable(connection, 10000);
       }},
  };
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.what);
    const std::string name = UniqueName();
    Closer closer{{Bound(name)}};
    const int listener = closer.fds[0];
    if (holder.listens) {
      ASSERT_EQ(listen(listener, 8), 0);
    }
    std::promise<void> claimed;
    // Whatever it does, the holder goes away after 10 s, so that a claim that waits without end
    // still returns and fails on the time it took.
    std::thread peer([&, claimed_ = claimed.get_future()] {
      if (holder.reply && Readable(listener, 10000)) {
        Closer connection{{accept(listener, nullptr, nullptr)}};
        holder.reply(connection.fds[0]);
      }
      claimed_.wait_for(seconds(10));
      close(std::exchange(closer.fds[0], -1));
    });
    const auto start = Clock::now();
    TSingleInstance claim = TSingleInstance::Claim(name, milliseconds(300));
    const auto took = Clock::now() - start;
    claimed.set_value();
    peer.join();
    EXPECT_EQ(claim.Role(), TSingleInstance::TRole::kAlone);
    EXPECT_EQ(claim.Descriptor(), -1);
    EXPECT_LT(took, seconds(5));
  }
}

TEST(SingleInstanceTest, ServeAnswersOnlyTheRequestAndSaysNothingElse) {
  const struct {
    const char* what{};
    std::string sent;
    bool close_after_sending{};
    bool presents{};
    std::string answer;
  } cases[] = {
      {"the request", "present\n", false, true, "ok\n"},
      {"the request in a shorter form", "present", true, false, ""},
      {"something else", "hello!!\n", false, false, ""},
      {"nothing, then gone", "", true, false, ""},
      {"nothing, staying", "", false, false, ""},
  };
  const std::string name = UniqueName();
  TSingleInstance first = TSingleInstance::Claim(name, milliseconds(1000));
  ASSERT_EQ(first.Role(), TSingleInstance::TRole::kFirst);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Closer client{{Connected(name)}};
    ASSERT_EQ(write(client.fds[0], c.sent.data(), c.sent.size()),
              static_cast<ssize_t>(c.sent.size()));
    if (c.close_after_sending) shutdown(client.fds[0], SHUT_WR);
    ASSERT_TRUE(Readable(first.Descriptor(), 10000));
    int presented = 0;
    EXPECT_TRUE(first.Serve([&] { ++presented; }));
    EXPECT_EQ(presented, c.presents ? 1 : 0);
    EXPECT_EQ(ReadToEnd(client.fds[0]), c.answer) << "and then the connection is closed";
  }
  EXPECT_EQ(first.Role(), TSingleInstance::TRole::kFirst);
}

// A connection that cannot be taken would keep the socket readable for ever: Serve gives up.
TEST(SingleInstanceTest, ServeGivesUpWhenItCannotTakeAConnection) {
  const std::string name = UniqueName();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TSingleInstance first = TSingleInstance::Claim(name, milliseconds(1000));
    if (first.Role() != TSingleInstance::TRole::kFirst) _exit(2);
    const int peer = Connected(name);
    (void)!write(peer, "present\n", 8);
    // No descriptor left for the connection to take: every number up to `filler` is open.
    int filler = 0;
    while ((filler = open("/dev/null", O_RDONLY)) >= 0 && filler < peer) {
    }
    const rlimit none{static_cast<rlim_t>(filler + 1), static_cast<rlim_t>(filler + 1)};
    if (filler < 0 || setrlimit(RLIMIT_NOFILE, &none) != 0) _exit(3);
    const bool keeps = first.Serve([] { _exit(4); });
    if (keeps || first.Role() != TSingleInstance::TRole::kAlone || first.Descriptor() != -1) {
      _exit(5);
    }
    _exit(0);
  }
  ChildReaper reaper{child};
  const int status = reaper.Collect();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not first, 3: no limit, 4: presented, 5: kept on";
}

// A process of another user that knocks with the right words is not served.
TEST(SingleInstanceTest, ServeIgnoresAnotherUser) {
  if (!exec_test::CanActAsOtherUsers()) GTEST_SKIP() << "needs root to start a process of another user";
  const std::string name = UniqueName();
  TSingleInstance first = TSingleInstance::Claim(name, milliseconds(1000));
  ASSERT_EQ(first.Role(), TSingleInstance::TRole::kFirst);
  int sent[2];
  ASSERT_EQ(pipe2(sent, O_CLOEXEC), 0);
  Closer pipe_ends{{sent[0], sent[1]}};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!exec_test::BecomeUser(kOtherUser)) _exit(2);
    const int peer = Connected(name);
    if (write(peer, "present\n", 8) != 8) _exit(3);
    (void)!write(sent[1], "s", 1);
    // What it got back: nothing (0) or an answer (1).
    _exit(ReadToEnd(peer).empty() ? 0 : 1);
  }
  ChildReaper reaper{child};
  ASSERT_TRUE(Readable(sent[0], 10000)) << "the other user's process sent its request";
  ASSERT_TRUE(Readable(first.Descriptor(), 10000));
  int presented = 0;
  EXPECT_TRUE(first.Serve([&] { ++presented; }));
  EXPECT_EQ(presented, 0);
  const int status = reaper.Collect();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it was answered, 2: no such user, 3: could not send";
}

}  // namespace
