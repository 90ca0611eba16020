/*
 * Checks the error texts whole. Launch failures quote the program, then give the English strerror
 * text and, for a step before the exec, that step's note. InOutErrorText folds errno values into a
 * few fixed texts or a zero-padded unknown text. The two exception classes keep their number
 * beside that text.
 */
#include "exec/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

namespace {

// The expected strerror texts are the C locale's, which ExecFailed uses whatever locale the tests
// run under.
TEST(ErrorTextTest, LaunchFailuresNameTheProgramInEnglish) {
  struct Case {
    Error error;
    const char* text{};
  };
  const Case cases[] = {
      {ExecutableNotFound("xterm"), "Executable not found: \"xterm\""},
      {ExecutableNotFound("a b"), "Executable not found: \"a b\""},
      {ForkFailed(), "Failed to Fork process"},
      {ExecFailed("xterm", EACCES), "Failed to execute \"xterm\": Permission denied"},
      {ExecFailed("xterm", ENOEXEC), "Failed to execute \"xterm\": Exec format error"},
      {ExecFailed("chmod", ENOENT), "Failed to execute \"chmod\": No such file or directory"},
      {ExecFailed("xterm", E2BIG), "Failed to execute \"xterm\": Argument list too long"},
      {ExecFailed("xterm", EINVAL, ChildStep::kResetSignals),
       "Failed to execute \"xterm\": Invalid argument (resetting the signal dispositions)"},
      {ExecFailed("xterm", EFAULT, ChildStep::kRestoreMask),
       "Failed to execute \"xterm\": Bad address (restoring the signal mask)"},
  };
  // EXPECT_STREQ compares the what() texts as strings, not as pointers.
  for (const Case& c : cases) EXPECT_STREQ(c.error.what(), c.text);
}

// The fixed texts, each with failures a user meets that fold into it.
TEST(IoErrorTest, EachKindOfFailureHasItsFixedText) {
  struct Case {
    int error_number;
    const char* text;
  };
  const Case cases[] = {
      {0, "Disk Full"},  // a write that made no progress
      {ENOSPC, "Disk Full"},
      {EPIPE, "Disk Full"},
      {EIO, "Disk Full"},
      {EACCES, "Access denied"},
      {EPERM, "Access denied"},
      {EROFS, "Access denied"},
      {ENOENT, "File not found"},
      {ENOTDIR, "Path not found"},
      {EBADF, "Invalid file handle"},
      {EMFILE, "Too many open files"},
      {ENAMETOOLONG, "Invalid filename"},
      {EINVAL, "Unknown Run-Time error : 022"},
      {4242, "Unknown Run-Time error : 4242"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_number);
    EXPECT_EQ(InOutErrorText(c.error_number), c.text);
  }
}

// Every number gives one of the fixed texts or names itself, with at least three digits.
TEST(IoErrorTest, EveryOtherNumberIsNamedInTheUnknownText) {
  // The seven texts InOutErrorText returns for the numbers it folds.
  const std::set<std::string> fixed = {
      "Disk Full",           "Access denied",       "File not found",  "Path not found",
      "Invalid file handle", "Too many open files", "Invalid filename"};
  for (int error_number = 0; error_number < 1100; ++error_number) {
    SCOPED_TRACE(error_number);
    const std::string text = InOutErrorText(error_number);
    // Which fixed text a folded number gets is the case table's concern, not this sweep's.
    if (fixed.count(text) != 0) continue;
    std::string digits = std::to_string(error_number);
    // Pads to three digits as %03d does: 22 becomes 022, while 4242 stays 4242.
    digits.insert(0, digits.size() < 3 ? 3 - digits.size() : 0, '0');
    EXPECT_EQ(text, "Unknown Run-Time error : " + digits);
  }
}

TEST(IoErrorTest, ExceptionsCarryTheirNumberAndText) {
  // Both exceptions take their text from InOutErrorText, so ENOSPC reads Disk Full and EPERM reads
  // Access denied.
  const InOutError write_error(ENOSPC);
  EXPECT_EQ(write_error.ErrorNumber(), ENOSPC);
  EXPECT_STREQ(write_error.what(), "Disk Full");
  const ScriptCreateError create_error(EPERM);
  EXPECT_EQ(create_error.ErrorNumber(), EPERM);
  EXPECT_STREQ(create_error.what(), "Access denied");
  // Handlers catch the creation failure apart from everything else.
  const Error& as_error = create_error;
  // ScriptCreateError derives from Error, not from InOutError, so a handler catching InOutError
  // lets the creation failure through.
  EXPECT_EQ(dynamic_cast<const InOutError*>(&as_error), nullptr);
}

}  // namespace
