// One Kestrova per user and X display. The first instance listens on a socket in Linux's abstract
// namespace (no file, nothing left behind by a crash); a later start asks it to show its window
// and ends before it makes a window of its own or rewrites the script, so a command started once
// runs once, in the terminal of the window it was started from.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// The socket name for `uid` on the X display `display`, leading NUL included:
// "\0kestrova/<uid>/<display>", where a trailing screen number is dropped (":0.0" and ":0" are one
// server). Empty when the name does not fit a socket address.
std::string InstanceSocketName(uid_t uid, const std::string& display);

class TSingleInstance {
 public:
  enum class TRole : std::uint8_t {
    kFirst,       // holds the name; Serve() answers later starts
    kHandedOver,  // the instance of this user that holds the name showed its window: end with 0
    kAlone,       // the name is another user's, or nobody answered in time: run on without it
  };

  // Takes the name for this process, or else hands over to the process of this effective user
  // that holds it. Waits at most `timeout` for that process to answer; a holder of another user
  // is never sent anything. An empty name gives kAlone.
  static TSingleInstance Claim(const std::string& name, std::chrono::milliseconds timeout);

  TSingleInstance(TSingleInstance&& other) noexcept;
  TSingleInstance& operator=(TSingleInstance&& other) noexcept;
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;
  ~TSingleInstance();  // gives up the name

  TRole Role() const { return role_; }
  // While kFirst: the listening socket (non-blocking, close-on-exec), readable when a later start
  // knocks. Otherwise -1.
  int Descriptor() const { return listener_; }

  // Takes one waiting connection. From a process of this effective user that sends the request
  // within a second, runs `present` and then answers; anything else is closed unanswered.
  // Returns false when connections can no longer be taken (then the name is given up and the
  // role is kAlone): stop watching the descriptor.
  bool Serve(const std::function<void()>& present);

 private:
  TSingleInstance(TRole role, int listener) : role_(role), listener_(listener) {}

  TRole role_;
  int listener_;
};
