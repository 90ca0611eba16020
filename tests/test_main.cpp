// One test binary for everything. GTK is initialised once here; the tests need an X display
// (scripts/test.sh starts Xvfb when there is none).
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "tests/script_path_guard.h"

namespace {

// /tmp/Kestrova.sh is one for the whole machine: whatever the tests do to it, they leave it as
// they found it. Groups that promise not to touch it set KESTROVA_TESTS_NO_SCRIPT so that they
// cannot race with the group that does.
class ScriptPathEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { guard_ = std::make_unique<ScriptPathGuard>(); }
  void TearDown() override { guard_.reset(); }

 private:
  std::unique_ptr<ScriptPathGuard> guard_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Death tests re-execute this binary, so a child starts from a clean GTK instead of a forked one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "kestrova_tests: cannot open the X display (DISPLAY=%s)\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 1;
  }
  if (std::getenv("KESTROVA_TESTS_NO_SCRIPT") == nullptr) {
    ::testing::AddGlobalTestEnvironment(new ScriptPathEnvironment);
  }
  return RUN_ALL_TESTS();
}
