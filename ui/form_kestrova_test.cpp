#include "ui/form_kestrova.h"

#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <cstdlib>
#include <string>

#include "tests/gtk_test_util.h"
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
  void Show() { ShowAndActivate(form_->Window()); }

  GtkWidget* Panel() const { return form_->PanelComputer.Widget(); }

  GtkWidget* FocusWidget() const { return gtk_window_get_focus(form_->Window()); }

  TApplication application_;
  TFormKestrova* form_ = nullptr;
};

struct ControlRow {
  const char* name;
  GType (*kind)();
  int left, top, width, height;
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
  for (GList* it = children; it != nullptr; it = it->next) found |= HasScrollbar(GTK_WIDGET(it->data));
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
    EXPECT_EQ(gtk_widget_get_has_tooltip(widget), !row.hint.empty());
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
  EXPECT_TRUE(gtk_statusbar_get_has_resize_grip(GTK_STATUSBAR(bar)));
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

TEST_F(FormKestrovaTest, TabVisitsTheControlsInOrderAndWraps) {
  Show();
  const char* forward[] = {"BitBtnStart", "EditBefehl",  "EditRemove",        "MemoAnleitung",
                           "EditFind",    "EditInstall", "ButtonList",        "ButtonChanges",
                           "ButtonPlatz", "ButtonRefresh", "ButtonPlatzGesamt", "ButtonLoeschen",
                           "EditRemoveNummer", "ButtonInternet", "BitBtnStart"};
  auto focused_name = [&]() -> std::string {
    GtkWidget* focus = FocusWidget();
    if (focus == nullptr) return "(none)";
    // The instructions' text view sits inside its frame.
    if (GTK_IS_TEXT_VIEW(focus)) focus = gtk_widget_get_parent(focus);
    return gtk_widget_get_name(focus);
  };
  EXPECT_EQ(focused_name(), "BitBtnStart") << "focus when the window first becomes active";
  for (size_t i = 1; i < std::size(forward); ++i) {
    SendKey(form_->Window(), GDK_Tab);
    EXPECT_EQ(focused_name(), forward[i]) << "after Tab " << i;
  }
  for (size_t i = std::size(forward) - 1; i > 0; --i) {
    SendKey(form_->Window(), GDK_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(focused_name(), forward[i - 1]) << "after Shift+Tab from " << forward[i];
  }
  SendKey(form_->Window(), GDK_ISO_Left_Tab, GDK_SHIFT_MASK);
  EXPECT_EQ(focused_name(), "ButtonInternet") << "Shift+Tab wraps backwards";
}

TEST_F(FormKestrovaTest, EnteringAnEditSelectsItsWholeText) {
  Show();
  auto whole_text_selected = [](TEdit& edit) {
    gint start = 0, end = 0;
    gboolean any = gtk_editable_get_selection_bounds(GTK_EDITABLE(edit.Widget()), &start, &end);
    return any && start == 0 && end == static_cast<gint>(g_utf8_strlen(edit.Text().c_str(), -1));
  };
  SendKey(form_->Window(), GDK_Tab);
  ASSERT_EQ(FocusWidget(), form_->EditBefehl.Widget());
  EXPECT_TRUE(whole_text_selected(form_->EditBefehl)) << "entered by Tab";

  Click(form_->EditRemoveNummer.Widget());
  ASSERT_EQ(FocusWidget(), form_->EditRemoveNummer.Widget());
  EXPECT_TRUE(whole_text_selected(form_->EditRemoveNummer)) << "entered by a click";
  // A second click into the focused field places the caret as usual.
  Click(form_->EditRemoveNummer.Widget());
  EXPECT_FALSE(whole_text_selected(form_->EditRemoveNummer));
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
  GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(
      nullptr, gdk_get_default_root_window(), nullptr, origin_x + at.x + x, origin_y + at.y + y, 0,
      0, 1, 1);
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
  for (GtkWidget* widget : {form_->EditBefehl.Widget(), form_->LabelBefehl.Widget(),
                            gtk_bin_get_child(GTK_BIN(form_->ButtonList.Widget())),
                            form_->MemoAnleitung.TextView()}) {
    const PangoFontDescription* font = gtk_widget_get_style(widget)->font_desc;
    EXPECT_STREQ(pango_font_description_get_family(font), "Arial") << gtk_widget_get_name(widget);
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(font));
    EXPECT_EQ(pango_font_description_get_size(font), 13 * PANGO_SCALE);
  }
  const PangoFontDescription* bar_font =
      gtk_widget_get_style(form_->StatusBar.Widget())->font_desc;
  EXPECT_STRNE(pango_font_description_get_family(bar_font), "Arial") << "system font";
}

}  // namespace
