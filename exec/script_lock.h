// Turns at the script: every window of one user, on any display, writes the same script, so a
// write waits until the terminal started after the previous write has opened its script.
//
// Contract: the turn is a lock on a file in a directory only this user can write (the home
// directory from the password database, else /run/user/<uid>, else beside the script under a
// name of this user's that nobody else may have taken), one byte of it per script
// directory (a /tmp of another mount namespace is another script), so no other user can take
// or block it. Taking the turn first waits for this process's own terminal, then for the lock,
// together at most kBound. A turn handed to a terminal is kept until that terminal has opened
// the script for the second time (its exec, then bash reading it) or has ended; the process
// ending gives it back, after waiting at most kBound for such a terminal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

class TScriptLock {
 public:
  static constexpr std::chrono::milliseconds kBound{10000};

  TScriptLock() = default;
  TScriptLock(const TScriptLock&) = delete;
  TScriptLock& operator=(const TScriptLock&) = delete;
  ~TScriptLock();

  // Takes the turn for the script at `script_path`. Throws Error: ScriptBusy when the turn did not
  // come within kBound, ScriptLockUnavailable when there is no place for the lock.
  void Lock(const std::string& script_path);
  // Gives the turn back; nothing when it is not held or was handed to a terminal.
  void Unlock();
  bool Locked() const { return lock_fd_ >= 0 && pending_ == nullptr; }

  // While locked: counts the opens of what now stands at `script_path`, from here on. Call it
  // right before the terminal starts. Throws ScriptLockUnavailable when it cannot be watched.
  void WatchOpens(const std::string& script_path);
  // While watching: keeps the turn for the terminal `pid` until it has opened the script.
  void HandOver(pid_t pid);

  // While handed over: readable when the terminal may have opened the script or ended; else -1.
  int Descriptor() const;
  // Which hand-over Descriptor() belongs to.
  std::uint64_t HandOverNumber() const { return hand_overs_; }
  // Takes note of what happened; true while hand-over `number` still waits for its terminal.
  bool Settle(std::uint64_t number);

 private:
  struct TPending;
  // Waits for the pending terminal until `deadline`; true when it is done.
  bool AwaitPending(std::chrono::steady_clock::time_point deadline);
  void Finish();

  int lock_fd_ = -1;
  int watch_fd_ = -1;  // inotify on the script, while watching
  TPending* pending_ = nullptr;
  std::uint64_t hand_overs_ = 0;
};

extern TScriptLock ScriptLock;

// Holds the turn for one write: taken when made, given back when it goes unless handed over.
class TScriptTurn {
 public:
  explicit TScriptTurn(const std::string& script_path) { ScriptLock.Lock(script_path); }
  ~TScriptTurn() { ScriptLock.Unlock(); }
  TScriptTurn(const TScriptTurn&) = delete;
  TScriptTurn& operator=(const TScriptTurn&) = delete;
};
