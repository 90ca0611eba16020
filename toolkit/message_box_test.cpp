#include "toolkit/message_box.h"

#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include "tests/gtk_test_util.h"

namespace {

constexpr char kInstructions[] =
    "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";

TEST(ErrorBoxTextTest, AppendsAFullStopUnlessThereIsOne) {
  struct Case {
    const char* message;
    std::string first_part;
  } cases[] = {
      {R"(Executable not found: "xterm")", R"(Executable not found: "xterm".)"},
      {"Disk Full", "Disk Full."},
      {"Already ends.", "Already ends."},
      {"", ""},
      {"Ends in a blank ", "Ends in a blank ."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorBoxText(c.message), c.first_part + kInstructions) << c.message;
  }
}

// A text that would be markup or a format if it were not shown literally.
constexpr char kLiteral[] = "<b>fett</b> %s & 100% \"ü\"";

TEST(MessageBoxTest, NoticesShowTheirTextLiterallyWithOneDefaultOk) {
  struct Case {
    void (*show)(const std::string&);
    const char* title;
    guint dismiss_key;
  } cases[] = {
      {ShowNotice, "", GDK_Return},
      {ShowNotice, "", GDK_Escape},
      {ShowTitledNotice, "Information", GDK_Return},
      {ShowTitledNotice, "Information", GDK_Escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SeenDialog seen;
    AnswerNextDialog(&seen, PressKey(c.dismiss_key));
    c.show(kLiteral);  // returns only once the key dismissed it
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text, kLiteral);
    EXPECT_EQ(seen.type, GTK_MESSAGE_INFO);
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"gtk-ok"});
    EXPECT_EQ(seen.default_button, "gtk-ok");
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(FindMessageDialog(), nullptr);
  }
}

TEST(MessageBoxTest, ErrorBoxOffersAbortAndOkWithOkTheDefault) {
  struct Case {
    std::function<void(GtkWidget*)> answer;
    TErrorChoice expected;
  } cases[] = {
      {PressKey(GDK_Return), TErrorChoice::kOk},
      {PressKey(GDK_Escape), TErrorChoice::kOk},
      {Respond(GTK_RESPONSE_DELETE_EVENT), TErrorChoice::kOk},
      {Respond(GTK_RESPONSE_OK), TErrorChoice::kOk},
      {Respond(1), TErrorChoice::kAbort},
  };
  for (Case& c : cases) {
    SeenDialog seen;
    AnswerNextDialog(&seen, c.answer);
    EXPECT_EQ(ShowErrorBox("Kestrova", kLiteral), c.expected);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "Kestrova");
    EXPECT_EQ(seen.text, kLiteral);
    EXPECT_EQ(seen.type, GTK_MESSAGE_ERROR);
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Abort", "OK"}));
    EXPECT_EQ(seen.default_button, "OK");
    EXPECT_TRUE(seen.modal);
  }
}

}  // namespace
