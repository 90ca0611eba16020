#include "exec/errors.h"

#include <locale.h>
#include <string.h>

#include <cerrno>
#include <cstdio>

namespace {

// The messages are English whatever locale the window runs under, so they read the same in
// every error box and can be compared in tests.
std::string EnglishErrorText(int error_number) {
  // POSIX writes "no locale" as (locale_t)0: locale_t need not be a pointer.
  // NOLINTBEGIN(modernize-use-nullptr)
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c_locale == static_cast<locale_t>(0)) return "Unknown error " + std::to_string(error_number);
  // NOLINTEND(modernize-use-nullptr)
  return strerror_l(error_number, c_locale);
}

}  // namespace

InOutError::InOutError(int error_number)
    : Error(InOutErrorText(error_number)), error_number_(error_number) {}

ScriptCreateError::ScriptCreateError(int error_number)
    : Error(InOutErrorText(error_number)), error_number_(error_number) {}

// A handful of short, fixed I/O texts that many errno values fold into, the same in every
// locale. 0 stands for a write that made no progress.
std::string InOutErrorText(int error_number) {
  switch (error_number) {
    case 0:
    case ENOSPC:
    case EPIPE:
    case EIO:
    case EFBIG:
    case EDQUOT:
      return "Disk Full";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return "Access denied";
    case ENOENT:
      return "File not found";
    case ENOTDIR:
      return "Path not found";
    case EBADF:
      return "Invalid file handle";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case ENAMETOOLONG:
    case ELOOP:
      return "Invalid filename";
    default: {
      char text[48];
      std::snprintf(text, sizeof text, "Unknown Run-Time error : %03d", error_number);
      return text;
    }
  }
}

Error ExecutableNotFound(const std::string& name) {
  return Error("Executable not found: \"" + name + "\"");
}

Error ForkFailed() { return Error("Failed to Fork process"); }

Error ExecFailed(const std::string& name, int error_number, ChildStep step) {
  // The exec itself is what a user meets; the steps before it cannot fail with valid arguments,
  // and say which one did if they ever do.
  static constexpr const char* kStepNotes[] = {" (resetting the signal dispositions)",
                                               " (restoring the signal mask)", ""};
  return Error("Failed to execute \"" + name + "\": " + EnglishErrorText(error_number) +
               kStepNotes[static_cast<int>(step)]);
}

Error ScriptBusy() {
  return Error(
      "Skript Kestrova.sh wird noch vom Terminal-Fenster eines anderen Starts geöffnet. Bitte "
      "erneut versuchen.");
}

Error ScriptLockUnavailable() {
  return Error(
      "Skript Kestrova.sh kann nicht gesperrt werden. Bitte Rechte des Home-Verzeichnisses "
      "prüfen.");
}

Error ScriptNotExecutable(const std::string& path, bool noexec, int error_number) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string why =
      noexec ? dir + " ist mit noexec eingehängt" : InOutErrorText(error_number);
  return Error("Skript " + name + " kann in " + dir + " nicht ausgeführt werden (" + why + ").");
}
