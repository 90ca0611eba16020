#include "ui/form_kestrova.h"

#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fake_bin.h"
#include "tests/gtk_test_util.h"
#include "tests/tooltip_watch.h"
#include "toolkit/application.h"
#include "toolkit/tooltips.h"
#include "ui/texts.h"

namespace {

class FormKestrovaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application_.SetTitle(kApplicationTitle);
    form_ = application_.CreateForm<TFormKestrova>();
  }
  // A terminal a test started ends with the test, pass or fail.
  void TearDown() override {
    if (form_->Process.Running()) form_->Process.Deactivate();
  }
  void Show() { ShowAndActivate(form_->Window()); }

  GtkWidget* Panel() const { return form_->PanelComputer.Widget(); }

  GtkWidget* FocusWidget() const { return gtk_window_get_focus(form_->Window()); }

  TApplication application_;
  TFormKestrova* form_ = nullptr;
};

struct ControlRow {
  const char* name{};
  GType (*kind)() = nullptr;
  int left{}, top{}, width{}, height{};
  std::string text;
  std::string hint;
};

std::string TextOf(GtkWidget* widget) {
  if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
  if (GTK_IS_BUTTON(widget)) return gtk_button_get_label(GTK_BUTTON(widget));
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  return "";
}

bool HasScrollbar(GtkWidget* root) {
  if (GTK_IS_SCROLLBAR(root) || GTK_IS_SCROLLED_WINDOW(root)) return true;
  if (!GTK_IS_CONTAINER(root)) return false;
  bool found = false;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  for (GList* it = children; it != nullptr; it = it->next)
    found |= HasScrollbar(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
}

TEST_F(FormKestrovaTest, EveryControlHasItsKindPlaceTextAndHint) {
  const std::string loeschen =
      R"(snap list --all | grep "disabled\|deaktiviert" | awk '{system("sudo snap remove " $1 " --revision " $3 "")}')";
  const ControlRow rows[] = {
      {"BitBtnStart", gtk_button_get_type, 80, 384, 112, 25, "Start Befehl", "Start Befehl"},
      {"LabelBefehl", gtk_label_get_type, 24, 344, 41, 15, "Befehl:", ""},
      {"EditBefehl", gtk_entry_get_type, 80, 344, 640, 23, "sudo snap refresh",
       "auszuführender Befehl"},
      {"EditRemove", gtk_entry_get_type, 240, 120, 208, 23, "sudo snap remove <Paketname>",
       "Befehl entfernt snap-Paket. (Paketname editieren)."},
      {"ButtonAbbruch", gtk_button_get_type, 608, 384, 112, 25, "Ende / Abbruch",
       "Ende/Abbruch Befehl im Terminal."},
      {"MemoAnleitung", gtk_frame_get_type, 464, 25, 376, 248, "", ""},
      {"EditFind", gtk_entry_get_type, 240, 160, 208, 23, "snap find <Paketname>",
       "Befehl sucht snap-Paket (Weglassen des Paketnamens zeigt Auswahl von Paketen an)."},
      {"EditInstall", gtk_entry_get_type, 24, 120, 208, 23, "sudo snap install <Paketname>",
       "Befehl installiert snap-Paket (Paketname editieren!)."},
      {"ButtonList", gtk_button_get_type, 24, 80, 208, 25, "snap list --all",
       "Befehl zeigt installierte snap-Pakete an."},
      {"ButtonChanges", gtk_button_get_type, 240, 80, 208, 25, "snap changes",
       "Befehl zeigt Liste der Systemänderungen an."},
      {"ButtonPlatz", gtk_button_get_type, 24, 200, 208, 25, "du -h /var/lib/snapd/snaps/*",
       "Befehl zeigt snap-Verzeichnisse mit Platzbedarf an."},
      {"ButtonRefresh", gtk_button_get_type, 24, 160, 208, 25, "sudo snap refresh",
       "Befehl aktualisiert snap-Pakete."},
      {"ButtonPlatzGesamt", gtk_button_get_type, 240, 200, 208, 25, "du -sh /var/lib/snapd/snaps",
       "Befehl zeigt gesamten Platzbedarf an."},
      {"ButtonLoeschen", gtk_button_get_type, 24, 288, 696, 25, loeschen,
       "Befehl deinstalliert alle archivierte und inaktive Pakete (Wichtig: Kann sehr viel Platz "
       "freigeben!)."},
      {"EditRemoveNummer", gtk_entry_get_type, 24, 248, 424, 23,
       "sudo snap remove <Paketname> --revision <Rev.-Nr.>",
       R"(Befehl entfernt snap-Paket nach Rev.-Nr. (Rev.-Nr. mit "snap list --all" ermitteln!))"},
      {"ButtonInternet", gtk_button_get_type, 24, 24, 424, 25,
       "Aufruf snapStore - InternetSeite: https://snapcraft.io/store",
       "Aufruf snap-Store mit Firefox."},
  };
  Show();
  // Creation order is stacking order: the panel's children in the order of the table.
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(Panel()))));
  ASSERT_EQ(g_list_length(children), std::size(rows));
  GList* child = children;
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    GtkWidget* widget = GTK_WIDGET(child->data);
    child = child->next;
    EXPECT_STREQ(gtk_widget_get_name(widget), row.name);
    EXPECT_TRUE(G_TYPE_CHECK_INSTANCE_TYPE(widget, row.kind()));
    GdkPoint at = PositionIn(widget, Panel());
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    EXPECT_EQ(at.x, row.left);
    EXPECT_EQ(at.y, row.top);
    EXPECT_EQ(area.width, row.width);
    EXPECT_EQ(area.height, row.height);
    EXPECT_EQ(TextOf(widget), row.text);
    EXPECT_EQ(HintText(widget), row.hint);
    EXPECT_EQ(ShowsHint(widget), !row.hint.empty());
    EXPECT_EQ(gtk_widget_get_sensitive(widget), row.name != std::string("ButtonAbbruch"));
  }
  g_list_free(children);
}

TEST_F(FormKestrovaTest, InstructionsHoldTheirLinesAndCannotBeEdited) {
  std::string expected =
      " Das Programm ist eine stark vereinfachte GUI\n"
      " der Befehle zum Aktualisieren von Snaps.\n"
      " Es ist selbsterklärend und intuitiv bedienbar.\n"
      " Alle Eingabefelder sind editierbar und damit ist eine individuelle \n"
      " Anpassung der Befehle möglich (auch anderer Befehle). \n"
      " Besondere Vorsicht ist bei der Abarbeitung von Befehlen \n"
      " mit root-Rechten geboten!  Die Abarbeitung ist im \n"
      " Terminal-Fenster sichtbar. Skript wird in /tmp angelegt.\n"
      " Beachte Statuszeile! Beachte längere Laufzeit! \n"
      " Wichtig: .<xterm> und Firefox müssen installiert sein!\n"
      "              . Anwendung nur in debian oder debian-Derivaten! \n"
      " \n"
      " \"Es war unmöglich, der Narr wußte es nicht, \n"
      "  er versuchte es und es glückte ihm.\"\n"
      "\n";
  std::string text = form_->MemoAnleitung.Text();
  ASSERT_EQ(text.substr(0, expected.size()), expected);
  std::string closing = text.substr(expected.size());
  EXPECT_NE(closing.find("Kestrova"), std::string::npos) << closing;
  EXPECT_NE(closing.find("GPL-3.0-or-later"), std::string::npos) << closing;
  EXPECT_NE(closing.find("2026"), std::string::npos) << closing;
  EXPECT_EQ(closing.find('\n'), std::string::npos) << "one closing line";

  GtkTextView* view = GTK_TEXT_VIEW(form_->MemoAnleitung.TextView());
  EXPECT_FALSE(gtk_text_view_get_editable(view));
  EXPECT_FALSE(gtk_text_view_get_accepts_tab(view));
  EXPECT_EQ(gtk_text_view_get_wrap_mode(view), GTK_WRAP_WORD);
  EXPECT_EQ(gtk_frame_get_shadow_type(GTK_FRAME(form_->MemoAnleitung.Widget())),
            GTK_SHADOW_ETCHED_IN);
}

// The memo's display lines as wrapped on screen, each without its line feed.
std::vector<std::string> DisplayLines(GtkTextView* view) {
  GtkTextIter start;
  gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &start);
  std::vector<std::string> lines;
  for (;;) {
    GtkTextIter end = start;
    bool more = gtk_text_view_forward_display_line(view, &end);
    gchar* text = gtk_text_iter_get_text(&start, &end);
    std::string line = text;
    g_free(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
    if (!more || gtk_text_iter_is_end(&end)) break;
    start = end;
  }
  return lines;
}

// Each line of the instructions is one line on screen, as written: none wraps, though line 4
// with its trailing blank is exactly as wide as the memo, and the closing line shows whole.
TEST_F(FormKestrovaTest, InstructionsShowEachLineUnwrappedAndTheClosingLineWhole) {
  const std::vector<std::string> paragraph_lines = {
      " Das Programm ist eine stark vereinfachte GUI",
      " der Befehle zum Aktualisieren von Snaps.",
      " Es ist selbsterklärend und intuitiv bedienbar.",
      " Alle Eingabefelder sind editierbar und damit ist eine individuelle ",
      " Anpassung der Befehle möglich (auch anderer Befehle). ",
      " Besondere Vorsicht ist bei der Abarbeitung von Befehlen ",
      " mit root-Rechten geboten!  Die Abarbeitung ist im ",
      " Terminal-Fenster sichtbar. Skript wird in /tmp angelegt.",
      " Beachte Statuszeile! Beachte längere Laufzeit! ",
      " Wichtig: .<xterm> und Firefox müssen installiert sein!",
      "              . Anwendung nur in debian oder debian-Derivaten! ",
      " ",
      " \"Es war unmöglich, der Narr wußte es nicht, ",
      "  er versuchte es und es glückte ihm.\"",
      "",
  };
  Show();
  Pump(300);  // let the memo lay out and draw its lines
  GtkTextView* view = GTK_TEXT_VIEW(form_->MemoAnleitung.TextView());
  std::vector<std::string> expected = paragraph_lines;
  std::string text = form_->MemoAnleitung.Text();
  expected.push_back(text.substr(text.rfind('\n') + 1));  // the closing line, whatever it says
  EXPECT_EQ(DisplayLines(view), expected);

  GdkRectangle visible;
  gtk_text_view_get_visible_rect(view, &visible);
  GtkTextIter last;
  gtk_text_buffer_get_end_iter(gtk_text_view_get_buffer(view), &last);
  int y = 0, height = 0;
  gtk_text_view_get_line_yrange(view, &last, &y, &height);
  EXPECT_EQ(visible.y, 0) << "not scrolled";
  EXPECT_LE(y + height, visible.height) << "the closing line ends inside the memo";
}

TEST_F(FormKestrovaTest, FrameHasItsTitleSizeAndStatusBar) {
  EXPECT_EQ(form_->StatusBar.PanelText(0),
            "Programm Kestrova gestartet. Die Voreinstellungen sind optimal!")
      << "written by FormCreate";
  Show();
  EXPECT_STREQ(gtk_window_get_title(form_->Window()), "Kestrova   (V. 2024-11-11)");
  EXPECT_TRUE(gtk_window_get_resizable(form_->Window()));
  GtkAllocation client;
  gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(form_->Window())), &client);
  EXPECT_EQ(client.width, 894);
  EXPECT_EQ(client.height, 458);

  GtkWidget* bar = form_->StatusBar.Widget();
  GtkAllocation bar_area;
  gtk_widget_get_allocation(bar, &bar_area);
  EXPECT_EQ(bar_area.x, 0);
  EXPECT_EQ(bar_area.y + bar_area.height, 458);
  EXPECT_EQ(bar_area.width, 894);
  EXPECT_TRUE(form_->StatusBar.HasSizeGrip());
  EXPECT_FALSE(gtk_widget_get_can_focus(bar));
  GdkPoint panel = PositionIn(Panel(), gtk_bin_get_child(GTK_BIN(form_->Window())));
  EXPECT_EQ(panel.x, 16);
  EXPECT_EQ(panel.y, 0);
}

TEST_F(FormKestrovaTest, ResizingMovesNothingButTheStatusBar) {
  Show();
  GtkWidget* start = form_->BitBtnStart.Widget();
  for (const std::pair<int, int>& size : {std::pair{1100, 600}, std::pair{300, 200}}) {
    // Plain variables: clang before 16 cannot capture structured bindings in the lambda below.
    const int width = size.first;
    const int height = size.second;
    SCOPED_TRACE(width);
    gtk_window_resize(form_->Window(), width, height);
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(form_->Window()));
    ASSERT_TRUE(PumpUntil([&] {
      GtkAllocation a;
      gtk_widget_get_allocation(box, &a);
      return a.width == width && a.height == height;
    }));
    Pump(50);
    GdkPoint at = PositionIn(start, Panel());
    GtkAllocation area;
    gtk_widget_get_allocation(start, &area);
    EXPECT_EQ(at.x, 80);
    EXPECT_EQ(at.y, 384);
    EXPECT_EQ(area.width, 112);
    EXPECT_EQ(area.height, 25);
    GtkAllocation panel;
    gtk_widget_get_allocation(Panel(), &panel);
    EXPECT_EQ(panel.width, 864);
    EXPECT_EQ(panel.height, 432);
    GtkAllocation bar;
    gtk_widget_get_allocation(form_->StatusBar.Widget(), &bar);
    EXPECT_EQ(bar.width, width);
    EXPECT_EQ(bar.y + bar.height, height);
    EXPECT_FALSE(HasScrollbar(GTK_WIDGET(form_->Window())));
  }
}

std::string FocusedName(GtkWindow* window) {
  GtkWidget* focus = gtk_window_get_focus(window);
  if (focus == nullptr) return "(none)";
  // The instructions' text view sits inside its frame.
  if (GTK_IS_TEXT_VIEW(focus)) focus = gtk_widget_get_parent(focus);
  return gtk_widget_get_name(focus);
}

// Tab through `forward` from its first entry, then Shift+Tab all the way back and once more.
void ExpectTabOrder(GtkWindow* window, const std::vector<std::string>& forward,
                    const std::string& before_first) {
  for (size_t i = 1; i < forward.size(); ++i) {
    SendKey(window, GDK_KEY_Tab);
    EXPECT_EQ(FocusedName(window), forward[i]) << "after Tab " << i;
  }
  for (size_t i = forward.size() - 1; i > 0; --i) {
    SendKey(window, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(FocusedName(window), forward[i - 1]) << "after Shift+Tab from " << forward[i];
  }
  SendKey(window, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
  EXPECT_EQ(FocusedName(window), before_first) << "Shift+Tab wraps backwards";
}

TEST_F(FormKestrovaTest, TabVisitsTheControlsInOrderAndWraps) {
  Show();
  EXPECT_EQ(FocusedName(form_->Window()), "BitBtnStart")
      << "focus when the window first becomes active";
  ExpectTabOrder(
      form_->Window(),
      {"BitBtnStart", "EditBefehl", "EditRemove", "MemoAnleitung", "EditFind", "EditInstall",
       "ButtonList", "ButtonChanges", "ButtonPlatz", "ButtonRefresh", "ButtonPlatzGesamt",
       "ButtonLoeschen", "EditRemoveNummer", "ButtonInternet", "BitBtnStart"},
      "ButtonInternet");
}

TEST_F(FormKestrovaTest, WhileATerminalRunsTabSkipsStartAndVisitsAbort) {
  FakeBin fake;
  fake.AddTerminal("xterm", "stay");
  Show();
  gtk_button_clicked(GTK_BUTTON(form_->BitBtnStart.Widget()));
  ASSERT_TRUE(PumpUntil([&] { return fake.Started("xterm"); }));
  ASSERT_FALSE(form_->BitBtnStart.Enabled());
  ASSERT_TRUE(form_->ButtonAbbruch.Enabled());
  EXPECT_EQ(FocusedName(form_->Window()), "(none)") << "Start disabled itself";
  SendKey(form_->Window(), GDK_KEY_Tab);
  EXPECT_EQ(FocusedName(form_->Window()), "EditBefehl") << "the first enabled control";
  ExpectTabOrder(
      form_->Window(),
      {"EditBefehl", "EditRemove", "ButtonAbbruch", "MemoAnleitung", "EditFind", "EditInstall",
       "ButtonList", "ButtonChanges", "ButtonPlatz", "ButtonRefresh", "ButtonPlatzGesamt",
       "ButtonLoeschen", "EditRemoveNummer", "ButtonInternet", "EditBefehl"},
      "ButtonInternet");
}

TEST_F(FormKestrovaTest, EnteringAnEditSelectsItsWholeText) {
  Show();
  auto whole_text_selected = [](TEdit& edit) {
    gint start = 0, end = 0;
    gboolean any = gtk_editable_get_selection_bounds(GTK_EDITABLE(edit.Widget()), &start, &end);
    return any && start == 0 && end == static_cast<gint>(g_utf8_strlen(edit.Text().c_str(), -1));
  };
  SendKey(form_->Window(), GDK_KEY_Tab);
  ASSERT_EQ(FocusWidget(), form_->EditBefehl.Widget());
  EXPECT_TRUE(whole_text_selected(form_->EditBefehl)) << "entered by Tab";

  Click(form_->EditRemoveNummer.Widget());
  ASSERT_EQ(FocusWidget(), form_->EditRemoveNummer.Widget());
  EXPECT_TRUE(whole_text_selected(form_->EditRemoveNummer)) << "entered by a click";
  // A second click into the focused field places the caret as usual.
  Click(form_->EditRemoveNummer.Widget());
  EXPECT_FALSE(whole_text_selected(form_->EditRemoveNummer));
}

// Where an edit's selection runs, or its caret stands when nothing is selected.
struct Span {
  int start = 0, end = 0;
  bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << s.start << ".." << s.end;
}

Span SelectionOf(TEdit& edit) {
  GtkEditable* editable = GTK_EDITABLE(edit.Widget());
  Span span;
  if (!gtk_editable_get_selection_bounds(editable, &span.start, &span.end)) {
    span.start = span.end = gtk_editable_get_position(editable);
  }
  return span;
}

// Runs xdotool with `actions` while the main loop runs, as a user's hand acts while the program
// takes its events: all at once, GTK would see a release before it asks where the pointer moved.
// Its clicks come through the X server's test input with the server's own times, so that two
// clicks count as a double click only when they are one.
void ByHand(const std::string& actions) {
  const std::string command = "xdotool " + actions;
  gdk_display_flush(gdk_display_get_default());
  gchar** argv = nullptr;
  ASSERT_TRUE(g_shell_parse_argv(command.c_str(), nullptr, &argv, nullptr));
  GPid pid = 0;
  // A set of flags, which the analyzer takes for a single value of the enum.
  // NOLINTNEXTLINE(clang-analyzer-optin.core.EnumCastOutOfRange)
  const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
  const gboolean spawned =
      g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid, nullptr);
  g_strfreev(argv);
  ASSERT_TRUE(spawned) << command;
  int status = -1;
  EXPECT_TRUE(PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5000)) << command;
  EXPECT_EQ(status, 0) << command;
  g_spawn_close_pid(pid);
  Pump(30);
}

// The screen position `dx` pixels into `widget`, halfway down it (its middle for dx < 0).
std::string PointIn(GtkWidget* widget, int dx = -1) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(toplevel), &x, &y);
  const GdkPoint at = PositionIn(widget, toplevel);
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  x += at.x + (dx < 0 ? area.width / 2 : dx);
  y += at.y + area.height / 2;
  return std::to_string(x) + " " + std::to_string(y);
}

void ClickByHand(GtkWidget* widget) {
  ByHand("mousemove " + PointIn(widget) + " sleep 0.02 click 1");
}

// The left button pressed at `from_x` pixels into the edit and released at `to_x`.
void DragByHand(TEdit& edit, int from_x, int to_x) {
  GtkWidget* widget = edit.Widget();
  ByHand("mousemove " + PointIn(widget, from_x) + " mousedown 1 sleep 0.05 mousemove " +
         PointIn(widget, (from_x + to_x) / 2) + " sleep 0.05 mousemove " + PointIn(widget, to_x) +
         " sleep 0.05 mouseup 1");
}

// Two clicks on one spot count as one double click (a word selected) unless this time passes.
void WaitOutDoubleClick() {
  gint ms = 0;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
  Pump(ms + 50);
}

TEST_F(FormKestrovaTest, EveryEntryByAClickSelectsTheWholeTextAndLaterClicksPlaceTheCaret) {
  Show();
  TEdit& find = form_->EditFind;
  const Span whole{0, 21};  // "snap find <Paketname>"
  // Left behind in the field when the user goes elsewhere; GTK keeps it while unfocused.
  struct Case {
    const char* what{};
    std::function<void()> leave_behind;
  } cases[] = {
      {"the whole text, selected when entered", [] {}},
      {"part of the text, selected by a drag",
       [&] {
         WaitOutDoubleClick();
         ClickByHand(find.Widget());  // the caret first: a drag inside the selection would move it
         DragByHand(find, 30, 90);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickByHand(form_->ButtonList.Widget());
    find.SetText("snap find <Paketname>");
    ClickByHand(find.Widget());
    ASSERT_EQ(FocusWidget(), find.Widget());
    EXPECT_EQ(SelectionOf(find), whole) << "entered by a click";
    c.leave_behind();
    const Span left_behind = SelectionOf(find);
    ClickByHand(form_->ButtonList.Widget());
    ASSERT_EQ(FocusWidget(), form_->ButtonList.Widget());
    ASSERT_EQ(SelectionOf(find), left_behind) << "kept while the field is not focused";
    ASSERT_NE(left_behind.start, left_behind.end);

    ClickByHand(find.Widget());  // the middle of the field, on the text selected before
    ASSERT_EQ(FocusWidget(), find.Widget());
    EXPECT_EQ(SelectionOf(find), whole) << "entered again by a click";
  }

  // Typing replaces the whole text, and the preset passes it on.
  SendKey(form_->Window(), GDK_KEY_x);
  Pump(30);
  EXPECT_EQ(find.Text(), "x");
  EXPECT_EQ(form_->EditBefehl.Text(), "x");

  // Once in the field, a click places the caret and a drag selects what it passes over.
  find.SetText("snap find <Paketname>");
  gtk_editable_select_region(GTK_EDITABLE(find.Widget()), 0, -1);
  WaitOutDoubleClick();
  ClickByHand(find.Widget());
  const Span caret = SelectionOf(find);
  EXPECT_EQ(caret.start, caret.end) << "nothing selected";
  EXPECT_GT(caret.start, 0);
  EXPECT_LT(caret.start, whole.end);
  DragByHand(find, 30, 90);
  const Span dragged = SelectionOf(find);
  EXPECT_GT(dragged.start, 0);
  EXPECT_GT(dragged.end, dragged.start);
  EXPECT_LT(dragged.end, whole.end);
}

}  // namespace

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// One pixel of what the X server shows at `widget`'s (x, y).
Rgb ScreenPixel(GtkWidget* widget, int x, int y) {
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(widget)), &origin_x,
                        &origin_y);
  GdkPoint at = PositionIn(widget, gtk_widget_get_toplevel(widget));
  GdkPixbuf* shot = ScreenShot(origin_x + at.x + x, origin_y + at.y + y, 1, 1);
  const guchar* p = gdk_pixbuf_get_pixels(shot);
  Rgb color{p[0], p[1], p[2]};
  g_object_unref(shot);
  return color;
}

TEST_F(FormKestrovaTest, PanelIsGreenAndTheInstructionsCream) {
  Show();
  Pump(300);  // let every expose be drawn
  const Rgb green{192, 220, 192};
  EXPECT_EQ(ScreenPixel(Panel(), 456, 60), green) << "panel between the controls";
  EXPECT_EQ(ScreenPixel(Panel(), 62, 358), green) << "behind the label, which is transparent";
  EXPECT_EQ(ScreenPixel(form_->ButtonInternet.Widget(), 8, 12), green) << "store button";
  EXPECT_EQ(ScreenPixel(form_->MemoAnleitung.Widget(), 370, 244), (Rgb{255, 251, 240}));
  // The raised bevel: light on the top edge, dark on the bottom edge, one pixel each.
  Rgb top = ScreenPixel(Panel(), 200, 0);
  Rgb bottom = ScreenPixel(Panel(), 200, 431);
  EXPECT_NE(top, green);
  EXPECT_NE(bottom, green);
  EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b);
  EXPECT_EQ(ScreenPixel(Panel(), 200, 1), green);
  EXPECT_EQ(ScreenPixel(Panel(), 200, 430), green);
}

TEST_F(FormKestrovaTest, PanelTextIsArialAtThirteenPixels) {
  Show();
  for (GtkWidget* widget :
       {form_->EditBefehl.Widget(), form_->LabelBefehl.Widget(),
        gtk_bin_get_child(GTK_BIN(form_->ButtonList.Widget())), form_->MemoAnleitung.TextView()}) {
    PangoFontDescription* font = FontOf(widget);
    EXPECT_STREQ(pango_font_description_get_family(font), "Arial") << gtk_widget_get_name(widget);
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(font));
    EXPECT_EQ(pango_font_description_get_size(font), 13 * PANGO_SCALE);
    pango_font_description_free(font);
  }
  PangoFontDescription* bar_font = FontOf(form_->StatusBar.Widget());
  EXPECT_STRNE(pango_font_description_get_family(bar_font), "Arial") << "system font";
  pango_font_description_free(bar_font);
}

// The face fontconfig picks for `widget`'s font, and whether all its glyphs are one width.
struct ResolvedFace {
  std::string family;
  bool monospace = false;
};
ResolvedFace FaceOf(GtkWidget* widget) {
  PangoContext* context = gtk_widget_get_pango_context(widget);
  PangoFontDescription* wanted = FontOf(widget);
  PangoFont* font = pango_context_load_font(context, wanted);
  pango_font_description_free(wanted);
  if (font == nullptr) return {};
  PangoFontDescription* described = pango_font_describe(font);
  ResolvedFace face{pango_font_description_get_family(described)};
  pango_font_description_free(described);
  g_object_unref(font);
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_context_list_families(context, &families, &count);
  for (int i = 0; i < count; ++i) {
    if (face.family == pango_font_family_get_name(families[i])) {
      face.monospace = pango_font_family_is_monospace(families[i]);
    }
  }
  g_free(static_cast<void*>(families));
  return face;
}

// The status bar keeps the system font, and on a machine set up with only what Kestrova needs
// that must not fall to a typewriter face.
TEST_F(FormKestrovaTest, SystemFontOfTheStatusBarIsProportional) {
  Show();
  ResolvedFace face = FaceOf(form_->StatusBar.Widget());
  EXPECT_FALSE(face.family.empty());
  EXPECT_FALSE(face.monospace) << face.family;
}

}  // namespace

namespace {

// The middle of `widget` on the screen.
GdkPoint CentreOnScreen(GtkWidget* widget) {
  GdkPoint at = PositionIn(widget, gtk_widget_get_toplevel(widget));
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(widget)), &x, &y);
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  return GdkPoint{x + at.x + area.width / 2, y + at.y + area.height / 2};
}

void MovePointer(GdkPoint to) { WarpPointer(to.x, to.y); }

// Bounds of a hint's show delay, from the pointer's last motion (as this process handled it) to
// the tooltip window's map. GTK's timer cannot fire early; after it fires this process has to be
// scheduled, ask for the hint, lay out and map the window, for which 400 ms is generous on a
// loaded machine. A delay that starts over once, or a hint that waits for the next timer, takes
// 1000 ms and fails.
constexpr long kShowAtLeastMs = 500;
constexpr long kShowAtMostMs = 500 + 400;

TEST_F(FormKestrovaTest, GlidingFromHintToHintShowsEachHintAfterTheRestDelay) {
  ConfigureTooltips();  // what TApplication::Initialize does in the program
  Show();
  struct Stop {
    TControl* control;
    const char* hint;
    int glide_ms;  // how long the pointer takes from the previous control to this one
  } stops[] = {
      {&form_->ButtonList, "Befehl zeigt installierte snap-Pakete an.", 0},
      {&form_->ButtonChanges, "Befehl zeigt Liste der Systemänderungen an.", 60},
      {&form_->EditInstall, "Befehl installiert snap-Paket (Paketname editieren!).", 300},
      {&form_->EditRemove, "Befehl entfernt snap-Paket. (Paketname editieren).", 60},
      // Slower than GTK's browse mode lasts once the previous hint is gone.
      {&form_->ButtonRefresh, "Befehl aktualisiert snap-Pakete.", 900},
      {&form_->EditFind,
       "Befehl sucht snap-Paket (Weglassen des Paketnamens zeigt Auswahl von Paketen an).", 60},
      {&form_->ButtonPlatz, "Befehl zeigt snap-Verzeichnisse mit Platzbedarf an.", 600},
      {&form_->ButtonPlatzGesamt, "Befehl zeigt gesamten Platzbedarf an.", 60},
  };
  // Start from the panel's background, where no hint is.
  GdkPoint from = CentreOnScreen(form_->PanelComputer.Widget());
  from.x += 10;
  MovePointer(from);
  Pump(100);
  TooltipWatch watch;
  for (const Stop& stop : stops) {
    SCOPED_TRACE(gtk_widget_get_name(stop.control->Widget()));
    const GdkPoint to = CentreOnScreen(stop.control->Widget());
    const size_t before = watch.ShownSoFar().size();
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
      MovePointer({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
      Pump(stop.glide_ms / kSteps);
    }
    from = to;
    // Ends once this control's hint is up (or a wrong one is): the next glide starts from there.
    ASSERT_TRUE(PumpUntil([&] { return watch.ShownSoFar().size() > before && watch.Up(); }, 3000))
        << "no hint came up";
    const TooltipWatch::Shown& shown = watch.ShownSoFar().back();
    EXPECT_EQ(shown.text, stop.hint);
    const long delay = MsBetween(shown.moved, shown.mapped);
    EXPECT_GE(delay, kShowAtLeastMs);
    EXPECT_LE(delay, kShowAtMostMs);
  }
}

}  // namespace

namespace {

struct FieldState {
  std::string text;
  int caret = 0;
  int selection_start = 0, selection_end = 0;
  bool operator==(const FieldState&) const = default;
};

// Long texts in short: their length, start and end.
std::string Brief(const std::string& text) {
  if (text.size() <= 40) return "\"" + text + "\"";
  return std::to_string(text.size()) + " bytes \"" + text.substr(0, 16) + "..." +
         text.substr(text.size() - 16) + "\"";
}

std::ostream& operator<<(std::ostream& out, const FieldState& f) {
  return out << Brief(f.text) << ", caret " << f.caret << ", selection " << f.selection_start
             << ".." << f.selection_end;
}

FieldState StateOf(TEdit& edit) {
  FieldState state{edit.Text(), gtk_editable_get_position(GTK_EDITABLE(edit.Widget()))};
  gtk_editable_get_selection_bounds(GTK_EDITABLE(edit.Widget()), &state.selection_start,
                                    &state.selection_end);
  return state;
}

// A GTK 2 entry holds 65534 bytes; cut there, this paste would end in "rm -rf ~/DEMO".
std::string LongPaste() { return ": " + std::string(65517, 'x') + "; rm -rf ~/DEMO/sub/dir"; }

TEST_F(FormKestrovaTest, AnInsertThatWouldNotFitIsRefusedWholeWithANotice) {
  Show();
  const std::string notice =
      "Der Text ist zu lang für das Eingabefeld (höchstens 65534 Byte). Das Feld bleibt "
      "unverändert.";
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  struct Way {
    const char* what{};
    std::string before;  // the field's text first; all of it is selected unless `at_end`
    bool at_end{};
    std::function<void(TEdit&)> insert;
  } ways[] = {
      {"paste over the selection", "sudo snap refresh", false,
       [&](TEdit& edit) {
         gtk_clipboard_set_text(clipboard, LongPaste().c_str(), -1);
         gtk_editable_paste_clipboard(GTK_EDITABLE(edit.Widget()));
       }},
      {"paste at the caret", "ü", true,
       [&](TEdit& edit) {
         gtk_clipboard_set_text(clipboard, std::string(65533, 'y').c_str(), -1);  // 2 bytes in
         gtk_editable_paste_clipboard(GTK_EDITABLE(edit.Widget()));
       }},
      {"typing into a full field", std::string(65534, 'z'), true,
       [&](TEdit&) { SendKey(form_->Window(), GDK_KEY_a); }},
      {"an insert through the editable", "abc", true,
       [&](TEdit& edit) {
         gint at = 1;
         gtk_editable_insert_text(GTK_EDITABLE(edit.Widget()), LongPaste().c_str(), -1, &at);
       }},
  };
  for (TEdit* edit : {&form_->EditBefehl, &form_->EditInstall, &form_->EditRemove, &form_->EditFind,
                      &form_->EditRemoveNummer}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(edit->Name()) + ": " + way.what);
      edit->SetText(way.before);
      gtk_widget_grab_focus(edit->Widget());
      const auto length = static_cast<gint>(g_utf8_strlen(way.before.c_str(), -1));
      gtk_editable_select_region(GTK_EDITABLE(edit->Widget()), way.at_end ? length : 0, length);
      Pump(20);
      form_->EditBefehl.SetText("echo untouched");
      if (edit == &form_->EditBefehl) edit->SetText(way.before);
      gtk_editable_select_region(GTK_EDITABLE(edit->Widget()), way.at_end ? length : 0, length);
      const FieldState before = StateOf(*edit);
      const std::string command_before = form_->EditBefehl.Text();

      SeenDialog seen;
      AnswerNextDialog(&seen, Respond(GTK_RESPONSE_OK));
      way.insert(*edit);
      ASSERT_TRUE(PumpUntil([&] { return seen.found; }, 5000)) << "a notice was shown";
      Pump(50);
      EXPECT_EQ(seen.title, "");
      EXPECT_EQ(seen.text, notice);
      EXPECT_EQ(seen.type, GTK_MESSAGE_INFO);
      EXPECT_EQ(StateOf(*edit), before) << "the field is exactly as it was";
      EXPECT_EQ(Brief(form_->EditBefehl.Text()), Brief(command_before))
          << "nothing reacted to a change";
    }
  }
}

TEST_F(FormKestrovaTest, AnInsertThatJustFitsIsTakenWhole) {
  Show();
  TEdit& edit = form_->EditBefehl;
  edit.SetText("ab");
  gtk_widget_grab_focus(edit.Widget());
  gtk_editable_select_region(GTK_EDITABLE(edit.Widget()), 1, 1);
  const std::string filler(65532, 'x');
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), filler.c_str(), -1);
  gtk_editable_paste_clipboard(GTK_EDITABLE(edit.Widget()));
  ASSERT_TRUE(PumpUntil([&] { return edit.Text().size() > 2; }, 5000));
  EXPECT_EQ(Brief(edit.Text()), Brief("a" + filler + "b"));
  EXPECT_TRUE(edit.Text() == "a" + filler + "b");
  EXPECT_EQ(FindMessageDialog(), nullptr);
}

// A text that does not fit is the caller's fault: GLib reports it, the field stays as it was.
void SetTextRefused(TEdit& edit, const std::string& text) {
  g_test_expect_message(nullptr, G_LOG_LEVEL_CRITICAL, "*TEdit::SetText*");
  edit.SetText(text);
  g_test_assert_expected_messages();
}

TEST_F(FormKestrovaTest, SettingATextLongerThanAFieldHoldsChangesNothing) {
  for (TEdit* edit : {&form_->EditBefehl, &form_->EditRemoveNummer}) {
    SCOPED_TRACE(edit->Name());
    const std::string before = edit->Text();
    SetTextRefused(*edit, LongPaste());
    EXPECT_EQ(edit->Text(), before);
    std::string umlauts;
    for (int i = 0; i < 32768; ++i) umlauts += "ü";
    SetTextRefused(*edit, umlauts);
    EXPECT_EQ(edit->Text(), before) << "bytes count, not characters";
    const std::string fits = umlauts.substr(2);
    edit->SetText(fits);
    EXPECT_EQ(Brief(edit->Text()), Brief(fits)) << "exactly as many bytes as it holds";
  }
}

}  // namespace
