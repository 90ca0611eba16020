// The main of both test binaries. The window tests (KESTROVA_TESTS_GTK) initialise GTK once here
// and need an X display; the pure tests run without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/script_path_guard.h"

#ifdef KESTROVA_TESTS_GTK
#include "tests/gtk_test_util.h"
#include "toolkit/application.h"
#endif

namespace {

// /tmp/Kestrova.sh is one for the whole machine: whatever the tests do to it, they leave it as
// they found it. Tests that promise not to touch it set KESTROVA_TESTS_NO_SCRIPT so that they
// cannot race with the ones that do.
class ScriptPathEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { guard_ = std::make_unique<ScriptPathGuard>(); }
  void TearDown() override { guard_.reset(); }

 private:
  std::unique_ptr<ScriptPathGuard> guard_;
};

#ifdef KESTROVA_TESTS_GTK
class CancelAnswersAtTestEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { CancelPendingAnswers(); }
};
#endif

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Death tests re-execute this binary, so a child starts from a clean process, not a forked one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Listing the tests (the build does, to register each one) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
#ifdef KESTROVA_TESTS_GTK
  PrepareSimulatedInput();
  if (!InitializeToolkit(&argc, &argv)) {
    std::fprintf(stderr, "kestrova_tests: cannot open the X display (DISPLAY=%s)\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 1;
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new CancelAnswersAtTestEnd);
#endif
  if (std::getenv("KESTROVA_TESTS_NO_SCRIPT") == nullptr) {
    ::testing::AddGlobalTestEnvironment(new ScriptPathEnvironment);
  }
  return RUN_ALL_TESTS();
}
