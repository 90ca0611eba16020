/*
 * Drives the window's preset buttons and fields with real GTK clicks and keys, and checks that
 * each choice copies a command into the command field and writes one status message. The fixture
 * records every text pushed onto the status bar, so a test can count messages as well as read the
 * last one. The tests cover clicks, typing, deleting, tabbing, a press dragged out of a field, and
 * a preset chosen while a terminal runs, when the script, process and buttons must stay as they
 * were.
 */
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <cstdlib>
#include <string>

#include "exec/script_file.h"
#include "tests/fake_bin.h"
#include "tests/gtk_test_util.h"
#include "tests/window_fixture.h"
#include "toolkit/application.h"
#include "ui/form_kestrova.h"
#include "ui/texts.h"

namespace {

class PresetsTest : public KestrovaWindowTest {
 protected:
  void SetUp() override {
    KestrovaWindowTest::SetUp();
    // Every push is recorded in messages_, so a test can tell one message apart from two with the
    // same final text.
    g_signal_connect(form_->StatusBar.Widget(), "text-pushed", G_CALLBACK(OnPushed), &messages_);
    Pump(50);  // nothing pending: no selection runs at start-up
  }
  // Handler for "text-pushed"; the user data is the fixture's messages_ vector, cast back here.
  static void OnPushed(GtkStatusbar*, guint, gchar* text, gpointer messages) {
    static_cast<std::vector<std::string>*>(messages)->push_back(text);
  }
  std::string Command() const { return form_->EditBefehl.Text(); }
  void Type(guint keyval) { SendKey(form_->Window(), keyval); }
  GtkWidget* Focus() const { return gtk_window_get_focus(form_->Window()); }

  std::vector<std::string> messages_;
};

TEST_F(PresetsTest, EveryPresetPutsItsCommandIntoTheCommandField) {
  // The raw string keeps the backslash and the inner quotes exactly as the command field must show
  // them.
  const std::string loeschen =
      R"(snap list --all | grep "disabled\|deaktiviert" | awk '{system("sudo snap remove " $1 " --revision " $3 "")}')";
  // `named` is the text quoted in the status message; it differs from `command` only for the store
  // button.
  struct Row {
    TControl& preset;
    std::string command;
    std::string named;
  } rows[] = {
      {form_->EditInstall, "sudo snap install <Paketname>", "sudo snap install <Paketname>"},
      {form_->EditRemove, "sudo snap remove <Paketname>", "sudo snap remove <Paketname>"},
      {form_->EditFind, "snap find <Paketname>", "snap find <Paketname>"},
      {form_->EditRemoveNummer, "sudo snap remove <Paketname> --revision <Rev.-Nr.>",
       "sudo snap remove <Paketname> --revision <Rev.-Nr.>"},
      {form_->ButtonList, "snap list --all", "snap list --all"},
      {form_->ButtonChanges, "snap changes", "snap changes"},
      {form_->ButtonPlatz, "du -h /var/lib/snapd/snaps/*", "du -h /var/lib/snapd/snaps/*"},
      {form_->ButtonPlatzGesamt, "du -sh /var/lib/snapd/snaps", "du -sh /var/lib/snapd/snaps"},
      {form_->ButtonRefresh, "sudo snap refresh", "sudo snap refresh"},
      {form_->ButtonLoeschen, loeschen, loeschen},
      // The store button names the page its command opens.
      {form_->ButtonInternet, "/usr/bin/firefox https://snapcraft.io/store",
       "Aufruf snapStore - InternetSeite: https://snapcraft.io/store"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.preset.Name());
    // Resetting the field first means each expected command can only have come from this row's
    // click.
    form_->EditBefehl.SetText("something else");
    Click(row.preset.Widget());
    Pump(30);
    EXPECT_EQ(Command(), row.command);
    // After a preset fills the field, the cursor stands at the start of the text.
    EXPECT_EQ(gtk_editable_get_position(GTK_EDITABLE(form_->EditBefehl.Widget())), 0);
    EXPECT_EQ(Status(), "Befehl \"" + row.named + "\" gewählt.");
  }
  // The messages_ vector is never cleared in this loop, so 11 rows giving 11 messages shows that
  // no preset pushes twice and that SetText on the command field pushes nothing.
  EXPECT_EQ(messages_.size(), std::size(rows)) << "one message a preset";
}

TEST_F(PresetsTest, TypingIntoAFieldSelectsItsTextOnceAtIdle) {
  Click(form_->EditFind.Widget());
  messages_.clear();
  // End drops the selection made by the click, so the x is appended instead of replacing the text.
  Type(GDK_KEY_End);
  Type(GDK_KEY_x);
  EXPECT_EQ(Command(), "snap find <Paketname>x");
  EXPECT_EQ(Status(), "Befehl \"snap find <Paketname>x\" gewählt.");
  EXPECT_EQ(messages_, std::vector<std::string>{"Befehl \"snap find <Paketname>x\" gewählt."});

  // Typing over the selection changes the text to "" and then to "a": one selection, with "a".
  Click(form_->EditInstall.Widget());
  messages_.clear();
  Type(GDK_KEY_a);
  EXPECT_EQ(Command(), "a");
  EXPECT_EQ(messages_, std::vector<std::string>{"Befehl \"a\" gewählt."});
}

TEST_F(PresetsTest, AnEmptiedFieldEmptiesTheCommandAndStartIsRefused) {
  FakeBin fake;
  fake.AddTerminal("xterm");
  Click(form_->EditRemove.Widget());
  Type(GDK_KEY_Delete);  // the whole text is selected
  EXPECT_EQ(form_->EditRemove.Text(), "");
  EXPECT_EQ(Command(), "");
  EXPECT_EQ(Status(), "Befehl \"\" gewählt.");
  SeenDialog seen;
  AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
  Press(form_->BitBtnStart);
  // The refusal notice; BitBtnStartClick returns before it touches the buttons, so Start stays
  // enabled.
  EXPECT_EQ(seen.text, "Fehler: Kein Befehl eingegeben!");
  EXPECT_FALSE(fake.Started("xterm"));
  EXPECT_TRUE(form_->BitBtnStart.Enabled());
}

TEST_F(PresetsTest, AClickOnAnUnchangedFieldSelectsItsCommand) {
  // Switching to another command first makes the field click's effect visible.
  Press(form_->ButtonChanges);
  ASSERT_EQ(Command(), "snap changes");
  Click(form_->EditInstall.Widget());
  EXPECT_EQ(Command(), "sudo snap install <Paketname>");
  Press(form_->ButtonChanges);
  Click(form_->EditInstall.Widget());  // focused already: a click selects it again
  EXPECT_EQ(Command(), "sudo snap install <Paketname>");
}

// A press inside a field released outside it is no click: the field chooses no command.
TEST_F(PresetsTest, APressReleasedOutsideAFieldChoosesNothing) {
  form_->EditBefehl.SetText("something else");
  messages_.clear();
  GtkWidget* field = form_->EditFind.Widget();
  GtkAllocation area;
  gtk_widget_get_allocation(field, &area);
  const GdkPoint origin = ScreenPosition(field);
  const int left = origin.x, top = origin.y;
  // Through the X server, whose grab sends the release to the field that had the press.
  const std::string y = std::to_string(top + area.height / 2);
  const std::string drag = "xdotool mousemove --sync " + std::to_string(left + area.width / 2) +
                           " " + y + " mousedown 1 mousemove --sync " +
                           std::to_string(left + area.width + 20) + " " + y + " mouseup 1";
  // Needs xdotool and a running X server; any nonzero exit fails the test with the command shown.
  ASSERT_EQ(system(drag.c_str()), 0) << drag;
  Pump(50);
  EXPECT_EQ(Command(), "something else");
  EXPECT_TRUE(messages_.empty());

  Click(field);  // the next whole click inside still chooses
  EXPECT_EQ(Command(), "snap find <Paketname>");
}

TEST_F(PresetsTest, TabbingIntoAFieldSelectsItsTextButNoCommand) {
  messages_.clear();
  for (int i = 0; i < 2; ++i) Type(GDK_KEY_Tab);  // start button, command field, EditRemove
  ASSERT_EQ(Focus(), form_->EditRemove.Widget());
  Pump(50);
  // Tabbing chooses nothing, so the command field keeps the text it had before the tabs.
  EXPECT_EQ(Command(), "sudo snap refresh");
  EXPECT_TRUE(messages_.empty());
  gint start = 0, end = 0;
  EXPECT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(Focus()), &start, &end));
  // The whole text is selected: for "sudo snap remove <Paketname>" the bounds differ by 28.
  EXPECT_EQ(end - start, static_cast<gint>(form_->EditRemove.Text().size()));
}

TEST_F(PresetsTest, APresetWhileATerminalRunsChangesOnlyTheCommandAndStatus) {
  FakeBin fake;
  fake.AddTerminal("xterm");
  Press(form_->BitBtnStart);
  ASSERT_TRUE(PumpUntil([&] { return fake.Started("xterm"); }));
  // The script bytes and the terminal's pid are taken as a baseline for the checks after the
  // preset.
  const std::string script = ReadBytes(kScriptPath);
  const pid_t terminal = form_->Process.ProcessId();

  Press(form_->ButtonList);
  EXPECT_EQ(Command(), "snap list --all");
  EXPECT_EQ(Status(), "Befehl \"snap list --all\" gewählt.");
  // Only Start writes the script, so a preset chosen while Running leaves its bytes unchanged.
  EXPECT_EQ(ReadBytes(kScriptPath), script);
  EXPECT_TRUE(form_->Process.Running());
  EXPECT_EQ(form_->Process.ProcessId(), terminal);
  // The buttons keep their Running state: Start off, Abort on.
  EXPECT_FALSE(form_->BitBtnStart.Enabled());
  EXPECT_TRUE(form_->ButtonAbbruch.Enabled());
}

}  // namespace
