// Every prepared command, picked in the window and run by the real script and bash, against
// stand-ins for snap, sudo and du that print real output and record how they were called.
#include <gtest/gtest.h>

#include <fstream>

#include <gdk/gdkkeysyms.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "exec/script_file.h"
#include "tests/fake_bin.h"
#include "tests/gtk_test_util.h"
#include "tests/window_fixture.h"
#include "toolkit/application.h"
#include "ui/form_kestrova.h"

namespace {

const std::string kFixtures = KESTROVA_SOURCE_DIR "/tests/fixtures/snap/";

class PresetWorkflowTest : public KestrovaWindowTest {
 protected:
  PresetWorkflowTest() {
    fake_.AddTerminal("xterm", "run");
    const std::string log = fake_.Dir() + "/calls";
    // Each stand-in appends one line: its name and its arguments, each in brackets.
    const std::string record =
        "{ printf '%s' \"$(basename \"$0\")\"; printf ' [%s]' \"$@\"; echo; } >> " + log;
    fake_.AddScript("sudo", record + "\nexec \"$@\"");
    fake_.AddScript("snap", record + R"(
case "$1 $2" in
  "list --all") cat "$(dirname "$0")/snap-list" ;;
  "changes "*) cat )" + kFixtures +
                                R"(snap_changes.recent.txt ;;
esac)");
    fake_.AddScript("du", record + R"(
case "$1" in
  -h) cat )" + kFixtures + R"(du_h_snaps.txt ;;
  -sh) cat )" + kFixtures + R"(du_sh_snaps.txt ;;
esac)");
    UseSnapList("snap_list_all.pipe.txt");
  }
  void UseSnapList(const std::string& fixture) {
    std::string link = fake_.Dir() + "/snap-list";
    unlink(link.c_str());
    ASSERT_EQ(symlink((kFixtures + fixture).c_str(), link.c_str()), 0);
  }
  // Replaces the whole text of a preset field as a user would: select all, type.
  void TypeInto(TEdit& field, const std::string& text) {
    Click(field.Widget());
    gtk_editable_delete_text(GTK_EDITABLE(field.Widget()), 0, -1);
    gint at = 0;
    gtk_editable_insert_text(GTK_EDITABLE(field.Widget()), text.c_str(), -1, &at);
    Pump(30);
  }
  // Start, let the terminal run the script to its end, then Abort; returns the calls made.
  std::string RunAndCollect() {
    unlink((fake_.Dir() + "/calls").c_str());
    unlink((fake_.Dir() + "/xterm.started").c_str());
    Press(form_->BitBtnStart);
    EXPECT_TRUE(PumpUntil([&] { return fake_.Started("xterm"); }, 10000));
    Press(form_->ButtonAbbruch);
    return fake_.Read("calls");
  }
  std::string TerminalOutput() const { return fake_.Read("xterm.out"); }

  FakeBin fake_;
};

TEST_F(PresetWorkflowTest, EachPresetRunsItsCommandOnce) {
  struct Row {
    TControl& preset;
    const char* user_text{};  // what the user typed into the field, or null for a button
    std::string calls;
  } rows[] = {
      {form_->ButtonList, nullptr, "snap [list] [--all]\n"},
      {form_->ButtonChanges, nullptr, "snap [changes]\n"},
      {form_->ButtonRefresh, nullptr, "sudo [snap] [refresh]\nsnap [refresh]\n"},
      {form_->ButtonPlatz, nullptr, "du [-h] [/var/lib/snapd/snaps/*]\n"},
      {form_->ButtonPlatzGesamt, nullptr, "du [-sh] [/var/lib/snapd/snaps]\n"},
      {form_->EditInstall, "sudo snap install hello-world",
       "sudo [snap] [install] [hello-world]\nsnap [install] [hello-world]\n"},
      {form_->EditRemove, "sudo snap remove hello-world",
       "sudo [snap] [remove] [hello-world]\nsnap [remove] [hello-world]\n"},
      {form_->EditFind, "snap find hello", "snap [find] [hello]\n"},
      {form_->EditFind, "snap find", "snap [find]\n"},
      {form_->EditRemoveNummer, "sudo snap remove core18 --revision 2679",
       "sudo [snap] [remove] [core18] [--revision] [2679]\n"
       "snap [remove] [core18] [--revision] [2679]\n"},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.user_text != nullptr ? row.user_text : row.preset.Name());
    if (row.user_text != nullptr) {
      TypeInto(static_cast<TEdit&>(row.preset), row.user_text);
    } else {
      Press(row.preset);
    }
    const std::string command = form_->EditBefehl.Text();
    EXPECT_EQ(RunAndCollect(), row.calls);
    const std::string out = TerminalOutput();
    EXPECT_EQ(out.find("Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\nBefehl: " +
                       command + "\n\n"),
              0u)
        << out;
    EXPECT_NE(out.find("\nEnde Skript Kestrova.sh - Danke für die Benutzung!\n"),
              std::string::npos);
  }
  // What the stand-ins printed reaches the terminal unchanged.
  Press(form_->ButtonList);
  RunAndCollect();
  EXPECT_NE(TerminalOutput().find(ReadBytes(kFixtures + "snap_list_all.pipe.txt")),
            std::string::npos);
}

TEST_F(PresetWorkflowTest, CleanUpRemovesEveryDisabledRevisionAndNothingElse) {
  const std::string expected =
      "snap [list] [--all]\n"
      "sudo [snap] [remove] [core18] [--revision] [2679]\n"
      "snap [remove] [core18] [--revision] [2679]\n"
      "sudo [snap] [remove] [snapd] [--revision] [17950]\n"
      "snap [remove] [snapd] [--revision] [17950]\n";
  for (const char* fixture : {"snap_list_all.pipe.txt", "snap_list_all_de.pipe.derived.txt",
                              "snap_list_all.tty_stripped.txt"}) {
    SCOPED_TRACE(fixture);
    UseSnapList(fixture);
    Press(form_->ButtonLoeschen);
    EXPECT_EQ(RunAndCollect(), expected);
    EXPECT_NE(fake_.Script("xterm").find(
                  "\neval -- 'snap list --all | grep \"disabled\\|deaktiviert\" | awk "
                  "'\\''{system(\"sudo snap remove \" $1 \" --revision \" $3 \"\")}'\\'''\n"),
              std::string::npos)
        << "line 6 holds the pipeline byte for byte, as one word for eval";
  }
}

TEST_F(PresetWorkflowTest, TheStoreButtonOpensThePageOnlyFromTheScript) {
  Press(form_->ButtonInternet);
  EXPECT_FALSE(fake_.Started("xterm")) << "choosing starts nothing";
  Press(form_->BitBtnStart);
  ASSERT_TRUE(PumpUntil([&] { return fake_.Started("xterm"); }, 10000));
  Press(form_->ButtonAbbruch);
  // The browser is named by its full path, so run the script once more where a stand-in sits at
  // that path: an overlay on /usr/bin in a mount namespace of its own (needs root, as in CI).
  if (geteuid() != 0) GTEST_SKIP() << "an overlay on /usr/bin needs root";
  const std::string upper = fake_.Dir() + "/usr-bin";
  const std::string work = fake_.Dir() + "/work";
  const std::string log = fake_.Dir() + "/firefox.calls";
  ASSERT_EQ(mkdir(upper.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
  std::ofstream(upper + "/firefox") << "#!/bin/sh\necho \"firefox [$*]\" >> " << log << "\n";
  ASSERT_EQ(chmod((upper + "/firefox").c_str(), 0755), 0);
  const std::string shell = "mount -t overlay overlay -o lowerdir=/usr/bin,upperdir=" + upper +
                            ",workdir=" + work + " /usr/bin && bash " + kScriptPath + " >/dev/null";
  int status = system(("unshare -m --propagation private sh -c '" + shell + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shell;
  EXPECT_EQ(ReadBytes(log), "firefox [https://snapcraft.io/store]\n");
}

}  // namespace
