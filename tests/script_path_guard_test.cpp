/*
 * Tests the /tmp checks and ScriptPathGuard. A forked child builds each kind of /tmp, and only a
 * fresh bind may count as private. A set-group-ID script of another user must come back exactly,
 * and an empty path must stay empty.
 */
#include "tests/script_path_guard.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/test_support.h"

namespace {

constexpr char kPath[] = "/tmp/Kestrova.sh";

// This runs only in a /tmp of its own (the suite skips elsewhere).
TEST(ScriptPathGuardTest, OnlyAFreshTmpCountsAsPrivate) {
  EXPECT_TRUE(TmpIsPrivate());
  EXPECT_EQ(ScriptPathSkipReason(), "");
  // A process compared with itself sees the same /tmp, so this must be false.
  EXPECT_FALSE(TmpDiffersFrom(getpid()));
  if (geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
  struct Case {
    const char* what;
    bool bind_fresh;  // a fresh directory on /tmp, or /tmp on itself
    bool bind_itself;
    const char* seen;
  } cases[] = {
      {"a fresh directory on /tmp", true, false, "private"},
      {"a copy of the mounts alone", false, false, "shared"},
      {"/tmp bound onto itself", false, true, "shared"},
  };
  // Taken in the parent: getpid inside the child would name the child itself.
  const pid_t test = getpid();
  const test_support::TempDir fresh;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string seen = test_support::RunInChild([&]() -> std::string {
      // Making / recursively private keeps the child's binds from spreading back into the test's
      // own namespace.
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        return "no mount namespace";
      // Binding /tmp onto itself keeps its device and root path, so Locate finds the same place
      // and the case must read as shared.
      const char* source = c.bind_fresh ? fresh.Path().c_str() : "/tmp";
      if ((c.bind_fresh || c.bind_itself) && mount(source, "/tmp", nullptr, MS_BIND, nullptr) != 0)
        return "cannot bind";
      return TmpDiffersFrom(test) ? "private" : "shared";
    });
    EXPECT_EQ(seen, c.seen);
  }
}

// Another user's script comes back as it was: bytes, owner, group and mode.
TEST(ScriptPathGuardTest, PutsBackTheBytesOwnerGroupAndMode) {
  if (!test_support::CanActAsOtherUsers()) GTEST_SKIP() << "files of other users need root";
  unlink(kPath);
  test_support::WriteFile(kPath, "#!/bin/bash\necho theirs\n", 0750);
  ASSERT_EQ(chown(kPath, 41238, 41239), 0);
  ASSERT_EQ(chmod(kPath, 02750), 0);
  {
    ScriptPathGuard guard;
    ASSERT_EQ(unlink(kPath), 0);
    test_support::WriteFile(kPath, "#!/bin/bash\necho ours\n", 0700);
  }
  struct stat st {};
  ASSERT_EQ(lstat(kPath, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, 41238u);
  EXPECT_EQ(st.st_gid, 41239u);
  EXPECT_EQ(st.st_mode & 07777, 02750u);
  EXPECT_EQ(test_support::ReadFile(kPath), "#!/bin/bash\necho theirs\n");
  unlink(kPath);

  {
    ScriptPathGuard guard;  // nothing there: nothing stays
    test_support::WriteFile(kPath, "#!/bin/bash\n", 0700);
  }
  EXPECT_NE(lstat(kPath, &st), 0);
}

}  // namespace
