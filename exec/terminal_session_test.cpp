#include "exec/terminal_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "tests/child_guard.h"
#include "tests/fake_bin.h"
#include "tests/test_support.h"

namespace {

using test_support::ReadFile;
using test_support::ScopedEnv;
using test_support::TempDir;
using test_support::WaitUntil;
using test_support::WriteFile;

TEST(TerminalSessionTest, BothCommandLinesAreBuiltFromTheScriptPath) {
  EXPECT_EQ(TerminalCommandLine("/tmp/Kestrova.sh"),
            "xterm -hold -sb -right -geometry 180x50 -e /tmp/./Kestrova.sh");
  EXPECT_EQ(ModeChangeCommandLine("/tmp/Kestrova.sh"), "chmod 700 /tmp/Kestrova.sh");
}

// Stand-ins for chmod and xterm under a PATH of the test's own; each records its pid and
// arguments, then runs its body.
class TerminalSessionStartTest : public testing::Test {
 protected:
  TerminalSessionStartTest() : path_("PATH", dir_.Path().c_str()) {}

  void AddStandIn(const std::string& name, const std::string& body) {
    WriteFile(dir_ / name,
              "#!/bin/bash\necho $$ \"$@\" > " + (dir_ / (name + ".seen")) + "\n" + body + "\n",
              0755);
  }

  void TearDown() override { session_.Abort(); }

  TempDir dir_;
  ScopedEnv path_;
  TProcess process_;
  // A bound short enough for the chmod that never ends, long enough for the one that does.
  TTerminalSession session_{process_, std::chrono::milliseconds(1500)};
};

// A mode change still running is waited for, so the terminal does start; one that does not end
// within the bound is let go rather than waited for without end.
TEST_F(TerminalSessionStartTest, StartWaitsForTheModeChangeOnlyWithinItsBound) {
  struct Case {
    const char* chmod_body;
    bool chmod_ends;
  } cases[] = {{"/bin/sleep 0.2", true}, {"exec /bin/sleep 60", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chmod_body);
    AddStandIn("chmod", c.chmod_body);
    AddStandIn("xterm", "exec /bin/sleep 60");
    session_.StartModeChange();
    const pid_t mode_change = process_.ProcessId();
    // Once released it is collected by its own waiter: only killed here.
    const ChildGuard released(mode_change, false);
    session_.StartTerminal();
    EXPECT_TRUE(process_.Running());
    EXPECT_NE(process_.ProcessId(), mode_change);
    // The stand-in writes its record only once it runs. The shell creates the file before it
    // writes the line: wait for the line's end, not for the file.
    const auto recorded = [&] {
      return ReadFile(dir_ / "xterm.seen").value_or("").find('\n') != std::string::npos;
    };
    WaitUntil(recorded);
    EXPECT_EQ(ReadFile(dir_ / "xterm.seen").value_or(""),
              std::to_string(process_.ProcessId()) +
                  " -hold -sb -right -geometry 180x50 -e /tmp/./Kestrova.sh\n");
    EXPECT_EQ(IsAlive(mode_change), !c.chmod_ends);
    session_.Abort();
    std::filesystem::remove(dir_ / "xterm.seen");
  }
}

}  // namespace
