// The main of both test binaries. The window tests (KESTROVA_TESTS_GTK) initialise GTK once here
// and need an X display; the pure tests run without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/script_path_guard.h"

#ifdef KESTROVA_TESTS_GTK
#include "tests/gtk_test_util.h"
#include "toolkit/application.h"
#endif

namespace {

// /tmp/Kestrova.sh is one for everybody who shares a /tmp: tests that touch it run only in a /tmp
// of their own, and even there leave it as they found it. Tests that promise not to touch it set
// KESTROVA_TESTS_NO_SCRIPT so that they cannot race with the ones that do and run anywhere.
class ScriptPathEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string reason = ScriptPathSkipReason();
    skipped_ = !reason.empty();
    if (skipped_) GTEST_SKIP() << reason;
    guard_ = std::make_unique<ScriptPathGuard>();
  }
  void TearDown() override {
    guard_.reset();
    if (skipped_) ReportSkipped();
  }

 private:
  // After a skip here gtest runs none of the tests but counts them as passed; each is named as
  // skipped instead, as ctest and scripts/test.sh read it.
  static void ReportSkipped() {
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
      const ::testing::TestSuite& suite = *tests.GetTestSuite(i);
      for (int j = 0; j < suite.total_test_count(); ++j) {
        const ::testing::TestInfo& test = *suite.GetTestInfo(j);
        if (test.should_run()) {
          std::printf("[  SKIPPED ] %s.%s (0 ms)\n", test.test_suite_name(), test.name());
        }
      }
    }
    std::fflush(stdout);
  }

  std::unique_ptr<ScriptPathGuard> guard_;
  bool skipped_ = false;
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
