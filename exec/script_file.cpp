#include "exec/script_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "exec/errors.h"

TScriptFile ScriptFile(kScriptPath);
std::string ScriptLine;

namespace {

// The temporary name sits in the same directory (rename only works within one file system) and
// is hidden, so a listing of /tmp does not show a half-written script.
std::string TempTemplate(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + base + ".XXXXXX";
}

}  // namespace

TScriptFile::~TScriptFile() { Discard(); }

void TScriptFile::Assign(const std::string& path) {
  if (IsOpen()) return;
  path_ = path;
}

void TScriptFile::Rewrite() {
  Discard();
  std::string name = TempTemplate(path_);
  // mkostemp creates exclusively with mode 0600: nothing that stands at any name beforehand, a
  // link, a FIFO or another user's file, is ever opened, and nobody else can get a descriptor.
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw ScriptCreateError(errno);
  fd_ = fd;
  temp_path_ = name;
  buffered_ = 0;
  // The terminal runs the script itself, so it must be executable; it is before any byte is in it.
  if (fchmod(fd_, 0700) != 0) {
    const int error_number = errno;
    Discard();
    throw ScriptCreateError(error_number);
  }
}

void TScriptFile::WriteLine(const std::string& line) {
  ScriptLine = line;
  if (!IsOpen()) throw InOutError(EBADF);
  if (ScriptLine.size() + 1 > kBufferSize - buffered_) {
    Flush();
    // A line longer than the buffer goes out in one write, straight from ScriptLine: a buffer's
    // worth per write took some 470 system calls for a command of 60,000 characters, and a
    // copy with its line feed cost page faults of its own.
    if (ScriptLine.size() >= kBufferSize) {
      WriteOut(ScriptLine.data(), ScriptLine.size());
      buffer_[buffered_++] = '\n';
      return;
    }
  }
  std::memcpy(buffer_ + buffered_, ScriptLine.data(), ScriptLine.size());
  buffered_ += ScriptLine.size();
  buffer_[buffered_++] = '\n';
}

void TScriptFile::Close() {
  if (!IsOpen()) throw InOutError(EBADF);
  Flush();
  const int fd = fd_;
  fd_ = -1;
  // On Linux the descriptor is gone even when close reports EINTR; the data was written already,
  // and closing again could hit a descriptor that another thread just got.
  if (close(fd) != 0 && errno != EINTR) {
    const int error_number = errno;
    Discard();
    throw InOutError(error_number);
  }
  // rename replaces whatever entry stands at the path instead of following it, and a terminal
  // still reading the old script keeps its own inode. In the sticky /tmp it refuses an entry
  // that belongs to another user (EPERM), and it refuses a directory.
  if (rename(temp_path_.c_str(), path_.c_str()) != 0) {
    const int error_number = errno;
    Discard();
    throw ScriptCreateError(error_number);
  }
  temp_path_.clear();
}

void TScriptFile::Flush() {
  WriteOut(buffer_, buffered_);
  buffered_ = 0;
}

void TScriptFile::WriteOut(const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t written = write(fd_, bytes + done, size - done);
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) {
      // A write that makes no progress would loop forever; the runtime calls it a full disk.
      const int error_number = written < 0 ? errno : 0;
      Discard();
      throw InOutError(error_number);
    }
    done += static_cast<size_t>(written);
  }
}

// Leaves the path as it was: a failed or abandoned text never reaches it.
void TScriptFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
  buffered_ = 0;
}

void WriteStartupScript() {
  ScriptFile.Assign(kScriptPath);
  ScriptFile.Rewrite();
  ScriptFile.WriteLine("#!/bin/bash");
  ScriptFile.Close();
}

void WriteRunScript(const std::string& command) {
  ScriptFile.Rewrite();
  ScriptFile.WriteLine("#!/bin/bash");
  ScriptFile.WriteLine("# 03.10.2014 - Freiheit   ><>");
  ScriptFile.WriteLine("echo Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!");
  // Quoted, so that bash prints the command here and runs it only on the line below; its control
  // characters shown, so that what the line shows is what runs.
  ScriptFile.WriteLine("echo Befehl: " + ShellQuote(VisibleText(command)));
  ScriptFile.WriteLine("echo");
  // One word for eval, so that a command that is not complete by itself (a trailing backslash,
  // | or &&, an open quote, a here-document) ends with the word instead of taking the lines below
  // into it; bash then says so and runs none of it, and the closing lines still run. "--" keeps a
  // command that begins with "-" from being read as eval's option.
  ScriptFile.WriteLine("eval -- " + ShellQuote(command));
  ScriptFile.WriteLine("echo");
  ScriptFile.WriteLine("echo Ende Skript Kestrova.sh - Danke für die Benutzung!");
  ScriptFile.Close();
}

std::string ShellQuote(const std::string& text) {
  // Inside '...' bash gives every byte its literal meaning; only ' itself must leave the quotes.
  // The runs between quotes are copied whole: byte by byte was three quarters of writing the
  // script for a long command.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  size_t start = 0;
  for (size_t quote; (quote = text.find('\'', start)) != std::string::npos; start = quote + 1) {
    quoted.append(text, start, quote - start);
    quoted += "'\\''";
  }
  quoted.append(text, start);
  quoted += '\'';
  return quoted;
}

namespace {

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing beyond U+10FFFF.
  const unsigned char second = byte(at + 1);
  if (lead == 0xe0 && second < 0xa0) return 0;
  if (lead == 0xed && second > 0x9f) return 0;
  if (lead == 0xf0 && second < 0x90) return 0;
  if (lead == 0xf4 && second > 0x8f) return 0;
  return length;
}

}  // namespace

std::string VisibleText(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 && byte != '\t') {
      shown += '^';
      shown += static_cast<char>(byte + 0x40);
      ++at;
    } else if (byte == 0x7f) {
      shown += "^?";
      ++at;
    } else if (byte < 0x80) {
      shown += text[at++];
    } else if (const size_t length = Utf8Length(text, at); length > 0) {
      const auto second = static_cast<unsigned char>(text[at + 1]);
      if (byte == 0xc2 && second < 0xa0) {
        shown += "\\u00";
        shown += kHex[second >> 4];
        shown += kHex[second & 0xf];
      } else {
        shown.append(text, at, length);
      }
      at += length;
    } else {
      if (byte < 0xa0) {
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xf];
      } else {
        shown += text[at];
      }
      ++at;
    }
  }
  return shown;
}

void CheckScriptExecutable(const std::string& path) {
  // As the terminal's execve will judge it, with this process's effective ids.
  // A script that is not there at all is the terminal's to report, as before.
  if (faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0 || errno == ENOENT) return;
  const int error_number = errno;
  struct statvfs fs {};
  const bool noexec = statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_NOEXEC) != 0;
  throw ScriptNotExecutable(path, noexec, error_number);
}
