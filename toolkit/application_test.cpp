/*
 * Tests the application's error box, form lifetime and shutdown. Each test drives real GTK
 * windows. Answers to the error box are set up before the failing handler runs. Paths that end the
 * process run in a child under EXPECT_EXIT, where the stderr pattern must match exactly the lines
 * printed, so any line printed after the expected exit fails the test.
 */
#include "toolkit/application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "tests/gtk_test_util.h"
#include "toolkit/form.h"

namespace {

// The dialog response these tests give to pick Abort in the error box.
constexpr int kAbortResponse = 1;

// A form whose creation handler fails halfway.
class FailingForm : public TForm {
 public:
  explicit FailingForm(TApplication& application) : TForm(application, "FailingForm") {
    SetClientSize(200, 100);
    // Sets `before` and then throws, so the test can see that the handler ran up to the throw.
    OnCreate = [this] {
      before = true;
      throw std::runtime_error("Executable not found: \"chmod\"");
    };
  }
  bool before = false;
};

class PlainForm : public TForm {
 public:
  explicit PlainForm(TApplication& application) : TForm(application, "PlainForm") {
    SetClientSize(200, 100);
  }
};

TEST(ApplicationTest, OkInTheErrorBoxAbandonsTheHandlerAndCarriesOn) {
  TApplication application;
  application.SetTitle("Kestrova");
  SeenDialog seen;
  AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
  FailingForm* form = application.CreateForm<FailingForm>();
  EXPECT_TRUE(form->before);
  // The box takes the title given to SetTitle, even though the form has no caption.
  EXPECT_EQ(seen.title, "Kestrova") << "the application title, not the window's";
  // The box text is the exception message, a full stop, a blank line and the two choices.
  EXPECT_EQ(seen.text,
            "Executable not found: \"chmod\".\n\n"
            "Press OK to ignore and risk data corruption.\nPress Abort to kill the program.");

  // The window still comes up, and later handlers are reported the same way.
  ShowAndActivate(form->Window());
  AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
  bool ran_on = false;
  // With an empty message there is no full stop either: the text begins directly with the blank
  // line.
  application.Invoke([] { throw std::runtime_error(""); });
  // Answering OK returns from the first Invoke normally, so the next handler still runs.
  application.Invoke([&] { ran_on = true; });
  EXPECT_TRUE(ran_on);
  EXPECT_EQ(seen.text,
            "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

// A destroyed window drops out of GTK's toplevel list. g_list_free releases only the list, not the
// windows in it.
bool IsToplevel(GtkWindow* window) {
  GList* toplevels = gtk_window_list_toplevels();
  bool found = g_list_find(toplevels, window) != nullptr;
  g_list_free(toplevels);
  return found;
}

TEST(ApplicationTest, EveryFormMadeLivesUntilTheApplicationEnds) {
  GtkWindow* first_window = nullptr;
  GtkWindow* second_window = nullptr;
  {
    TApplication application;
    PlainForm* first = application.CreateForm<PlainForm>();
    PlainForm* second = application.CreateForm<PlainForm>();
    ASSERT_NE(first, second);
    EXPECT_EQ(application.MainForm(), first) << "the first form made is the main form";
    second->SetCaption("second");
    first_window = first->Window();
    second_window = second->Window();
    EXPECT_TRUE(IsToplevel(second_window)) << "the second form was not destroyed";
    EXPECT_STREQ(gtk_window_get_title(second_window), "second");
    ShowAndActivate(second_window);
    EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(second_window)));
  }
  EXPECT_FALSE(IsToplevel(first_window)) << "destroyed with the application";
  EXPECT_FALSE(IsToplevel(second_window));
}

// Runs in a child: Abort in the error box raised by the creation handler.
[[noreturn]] void AbortDuringCreation() {
  // The expected stderr is only the box line. Abort must end the process inside CreateForm, before
  // the window would be shown.
  TApplication application;
  application.SetTitle("Kestrova");
  AnswerNextDialog(nullptr, [](GtkWidget* dialog) {
    std::fprintf(stderr, "error box shown\n");
    gtk_dialog_response(GTK_DIALOG(dialog), kAbortResponse);
  });
  application.CreateForm<FailingForm>();
  std::fprintf(stderr, "window would be shown\n");
  application.Run();
}

TEST(ApplicationDeathTest, AbortEndsTheProgramWithCodeZeroBeforeTheWindowAppears) {
  // The anchors reject any further output, such as the line printed before Run.
  EXPECT_EXIT(AbortDuringCreation(), ::testing::ExitedWithCode(0), "^error box shown\n$");
}

// Runs in a child: a second failure while the first is still being reported.
[[noreturn]] void FailWhileReporting() {
  TApplication application;
  application.SetTitle("Kestrova");
  PlainForm* form = application.CreateForm<PlainForm>();
  ShowAndActivate(form->Window());
  // A second failing handler runs while the first box is still open. Only the first line may
  // appear, so the nested failure must exit with code 0 before returning. Exit code 3 makes
  // carrying on fail the test.
  AnswerNextDialog(nullptr, [&application](GtkWidget*) {
    std::fprintf(stderr, "first box shown\n");
    application.Invoke([] { throw std::runtime_error("second"); });
    std::fprintf(stderr, "second failure reported\n");
  });
  application.Invoke([] { throw std::runtime_error("first"); });
  std::fprintf(stderr, "carried on\n");
  std::exit(3);
}

TEST(ApplicationDeathTest, AFailureWhileReportingEndsAtOnceWithCodeZero) {
  EXPECT_EXIT(FailWhileReporting(), ::testing::ExitedWithCode(0), "^first box shown\n$");
}

// Runs in a child: closing the main window ends the loop and the program.
[[noreturn]] void CloseMainWindow() {
  TApplication application;
  PlainForm* form = application.CreateForm<PlainForm>();
  // Polls every 50 ms until the window is mapped, then delivers a delete event as a window manager
  // would. The reference is taken because gdk_event_free drops the event's window reference.
  g_timeout_add(50, [](gpointer window) -> gboolean {
    if (gtk_widget_get_mapped(GTK_WIDGET(window))) {
      GdkEvent* event = gdk_event_new(GDK_DELETE);
      event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
      gtk_main_do_event(event);
      gdk_event_free(event);
    }
    return G_SOURCE_CONTINUE;
  }, form->Window());
  application.Run();
}

TEST(ApplicationDeathTest, ClosingTheMainWindowExitsWithCodeZero) {
  // The empty pattern accepts any output; only the exit code is checked.
  EXPECT_EXIT(CloseMainWindow(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
