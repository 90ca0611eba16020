#include "exec/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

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
  for (const Case& c : cases) EXPECT_STREQ(c.error.what(), c.text);
}

TEST(IoErrorTest, ErrnoValuesFoldIntoTheRuntimeTexts) {
  struct Case {
    int error_number;
    const char* text;
  };
  const Case cases[] = {
      {0, "Disk Full"},  // a write that made no progress
      {ENOSPC, "Disk Full"},
      {EPIPE, "Disk Full"},
      {EIO, "Disk Full"},
      {EFBIG, "Disk Full"},
      {EDQUOT, "Disk Full"},
      {EACCES, "Access denied"},
      {EPERM, "Access denied"},
      {EROFS, "Access denied"},
      {EISDIR, "Access denied"},
      {ETXTBSY, "Access denied"},
      {ENOENT, "File not found"},
      {ENOTDIR, "Path not found"},
      {EBADF, "Invalid file handle"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},
      {ENAMETOOLONG, "Invalid filename"},
      {ELOOP, "Invalid filename"},
      {EINVAL, "Unknown Run-Time error : 022"},
      {EEXIST, "Unknown Run-Time error : 017"},
      {ENOTEMPTY, "Unknown Run-Time error : 039"},
      {EXDEV, "Unknown Run-Time error : 018"},
      {4242, "Unknown Run-Time error : 4242"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_number);
    EXPECT_EQ(InOutErrorText(c.error_number), c.text);
  }
}

TEST(IoErrorTest, ExceptionsCarryTheirNumberAndText) {
  const InOutError write_error(ENOSPC);
  EXPECT_EQ(write_error.ErrorNumber(), ENOSPC);
  EXPECT_STREQ(write_error.what(), "Disk Full");
  const ScriptCreateError create_error(EPERM);
  EXPECT_EQ(create_error.ErrorNumber(), EPERM);
  EXPECT_STREQ(create_error.what(), "Access denied");
  // Handlers catch the creation failure apart from everything else.
  const Error& as_error = create_error;
  EXPECT_EQ(dynamic_cast<const InOutError*>(&as_error), nullptr);
}

}  // namespace
