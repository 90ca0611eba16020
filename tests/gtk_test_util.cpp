/*
 * Drives real GTK 2 or GTK 3 windows from a test: it runs the main loop for a time or until a
 * condition holds, finds and describes message dialogs, and sends keys and clicks.
 * AnswerNextDialog arms a 20 ms timer whose PendingAnswer stays in a shared list until
 * PollForDialog sees a mapped message dialog. PollForDialog then records it, drops the entry and
 * runs the answer. CancelPendingAnswers removes whatever is still waiting. The other helpers hide
 * what differs between the toolkits, chosen at compile time.
 */
#include "tests/gtk_test_util.h"

#include <gdk/gdkkeysyms.h>
#if GTK_CHECK_VERSION(3, 0, 0)
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <chrono>

#include "tests/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Owned by the Pending() list from AnswerNextDialog until Forget deletes it; `source` is the timer
// to remove if its dialog never comes.
struct PendingAnswer {
  SeenDialog* seen{};
  std::function<void(GtkWidget*)> answer;
  guint source = 0;
};

// Answers still waiting for their dialog; each test's end cancels them (see test_main.cpp).
std::vector<PendingAnswer*>& Pending() {
  // A function-local static, so the list exists on first use whatever order the test files are
  // initialised in.
  static std::vector<PendingAnswer*> pending;
  return pending;
}

void Forget(PendingAnswer* pending) {
  auto& all = Pending();
  all.erase(std::remove(all.begin(), all.end(), pending), all.end());
  delete pending;
}

gboolean PollForDialog(gpointer data) {
  auto* pending = static_cast<PendingAnswer*>(data);
  GtkWidget* dialog = FindMessageDialog();
  // A dialog that is not yet mapped cannot be answered, so the timer fires again 20 ms later.
  if (dialog == nullptr || !gtk_widget_get_mapped(dialog)) return G_SOURCE_CONTINUE;
  if (pending->seen != nullptr) *pending->seen = Describe(dialog);
  // Out of the list first: the answer may run a nested loop that ends the test's dialog.
  auto answer = std::move(pending->answer);
  // `answer` was moved out beforehand because Forget deletes `pending`, and the closure must
  // outlive it.
  Forget(pending);
  answer(dialog);
  // One answer per timer: returning G_SOURCE_REMOVE destroys the source, so CancelPendingAnswers
  // never sees it.
  return G_SOURCE_REMOVE;
}

// The text the button shows: a stock item's label, without the mnemonic's underscore.
std::string ButtonText(GtkWidget* button) {
  const char* label = gtk_button_get_label(GTK_BUTTON(button));
  std::string text = label != nullptr ? label : "";
#if !GTK_CHECK_VERSION(3, 0, 0)
  GtkStockItem item;
  if (gtk_button_get_use_stock(GTK_BUTTON(button)) && gtk_stock_lookup(text.c_str(), &item)) {
    text = item.label;
  }
#endif
  if (gtk_button_get_use_underline(GTK_BUTTON(button))) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
      // An underscore skips to the next character, so "_OK" shows as "OK" and "__" as one "_"; a
      // trailing underscore is kept.
      if (text[i] == '_' && i + 1 < text.size()) ++i;
      shown += text[i];
    }
    text = shown;
  }
  return text;
}

}  // namespace

void PrepareSimulatedInput() {
#if GTK_CHECK_VERSION(3, 0, 0)
  gdk_disable_multidevice();
#endif
}

void Pump(int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  return test_support::WaitUntil(done, std::chrono::milliseconds(timeout_ms), [] {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  });
}

void ShowAndActivate(GtkWindow* window) {
  gtk_widget_show(GTK_WIDGET(window));
  // Presenting only after mapping, then waiting for activation; the short pump afterwards handles
  // events that arrive right after activation.
  PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); });
  gtk_window_present(window);
  PumpUntil([&] { return gtk_window_is_active(window) == TRUE; });
  Pump(20);
}

GtkWidget* FindMessageDialog() {
  GtkWidget* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* it = toplevels; it != nullptr; it = it->next) {
    // When several message dialogs are visible, the last one in the toplevel list is returned.
    if (GTK_IS_MESSAGE_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
      found = GTK_WIDGET(it->data);
    }
  }
  g_list_free(toplevels);
  return found;
}

SeenDialog Describe(GtkWidget* dialog) {
  SeenDialog seen;
  seen.found = true;
  const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
  seen.title = title != nullptr ? title : "";
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, "message-type", &seen.type, nullptr);
  seen.text = text != nullptr ? text : "";
  g_free(text);
  seen.modal = gtk_window_get_modal(GTK_WINDOW(dialog));
  // Every box of the program has an OK button; its row holds all of them.
  GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  // Without an OK button there is no row to read, so `buttons` is null and the button list stays
  // empty.
  GList* buttons = ok != nullptr
                       ? gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(ok)))
                       : nullptr;
  std::vector<std::pair<int, std::string>> placed;
  for (GList* it = buttons; it != nullptr; it = it->next) {
    GtkAllocation area;
    gtk_widget_get_allocation(GTK_WIDGET(it->data), &area);
    placed.emplace_back(area.x, ButtonText(GTK_WIDGET(it->data)));
  }
  g_list_free(buttons);
  // Sorting by allocated x gives the buttons left to right as drawn, whatever their order among
  // the container's children.
  std::sort(placed.begin(), placed.end());
  for (auto& [x, text] : placed) seen.buttons.push_back(text);
  if (GtkWidget* def = gtk_window_get_default_widget(GTK_WINDOW(dialog))) {
    seen.default_button = ButtonText(def);
  }
  return seen;
}

void AnswerNextDialog(SeenDialog* seen, std::function<void(GtkWidget*)> answer) {
  auto* pending = new PendingAnswer{seen, std::move(answer)};
  pending->source = g_timeout_add(20, PollForDialog, pending);
  Pending().push_back(pending);
}

void CancelPendingAnswers() {
  // Forget removes the last entry on each pass, so the loop ends once every waiting answer is
  // gone.
  while (!Pending().empty()) {
    PendingAnswer* pending = Pending().back();
    // The source goes first, so PollForDialog can never run on an entry that Forget has deleted.
    g_source_remove(pending->source);
    Forget(pending);
  }
}

std::function<void(GtkWidget*)> Respond(int response_id) {
  return [response_id](GtkWidget* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), response_id); };
}

std::function<void(GtkWidget*)> PressKey(guint keyval) {
  return [keyval](GtkWidget* dialog) { SendKey(GTK_WINDOW(dialog), keyval); };
}

void SendKey(GtkWindow* window, guint keyval, GdkModifierType modifiers) {
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(window));
  // Press, then release, then a 30 ms pump, so the handlers have run before the call returns.
  gdk_test_simulate_key(target, -1, -1, keyval, modifiers, GDK_KEY_PRESS);
  gdk_test_simulate_key(target, -1, -1, keyval, modifiers, GDK_KEY_RELEASE);
  Pump(30);
}

void Click(GtkWidget* widget) {
#if GTK_CHECK_VERSION(3, 0, 0)
  // GTK 3's gestures take a sent click for something else (a click into a selection keeps it),
  // so the click comes from the X server's own test input, as a user's would.
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  GdkPoint at = PositionIn(widget, toplevel);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(toplevel), &x, &y);
  Display* display = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(widget));
  // Aims at the widget's centre: the window's screen origin, plus the widget's offset in its
  // toplevel, plus half its size. A 100x30 button at (10,20) in a window at (200,150) gets
  // (260,185).
  XTestFakeMotionEvent(display, -1, x + at.x + area.width / 2, y + at.y + area.height / 2,
                       CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  // XSync sends the fake events to the server and waits for it, so the following pump can receive
  // what they cause.
  XSync(display, False);
  Pump(30);
#else
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  GdkWindow* target = gtk_widget_get_window(widget);
  int x = area.x + area.width / 2;
  int y = area.y + area.height / 2;
  if (!gtk_widget_get_has_window(widget)) {
    // Allocation is relative to the parent's window, which is `target` here.
  } else {
    // A widget with its own window has its origin at that window's (0,0), so only half its size
    // counts.
    x = area.width / 2;
    y = area.height / 2;
  }
  const GdkModifierType no_modifiers{};
  gdk_test_simulate_button(target, x, y, 1, no_modifiers, GDK_BUTTON_PRESS);
  gdk_test_simulate_button(target, x, y, 1, no_modifiers, GDK_BUTTON_RELEASE);
  Pump(30);
#endif
}

GdkPoint PositionIn(GtkWidget* widget, GtkWidget* ancestor) {
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(widget, ancestor, 0, 0, &x, &y);
  return GdkPoint{x, y};
}

GdkPoint ScreenPosition(GtkWidget* widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  GdkPoint at = PositionIn(widget, toplevel);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(toplevel), &x, &y);
  return GdkPoint{x + at.x, y + at.y};
}

void WarpPointer(int x, int y) {
#if GTK_CHECK_VERSION(3, 0, 0)
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  gdk_device_warp(pointer, gdk_display_get_default_screen(display), x, y);
#else
  gdk_display_warp_pointer(gdk_display_get_default(), gdk_screen_get_default(), x, y);
#endif
}

GdkPixbuf* ScreenShot(int x, int y, int width, int height) {
#if GTK_CHECK_VERSION(3, 0, 0)
  return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
#else
  return gdk_pixbuf_get_from_drawable(nullptr, gdk_get_default_root_window(), nullptr, x, y, 0, 0,
                                      width, height);
#endif
}

PangoFontDescription* FontOf(GtkWidget* widget) {
#if GTK_CHECK_VERSION(3, 0, 0)
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), GTK_STYLE_PROPERTY_FONT,
                        &font, nullptr);
  // GTK 3 gives every size in points, pixels converted at the screen's resolution.
  if (!pango_font_description_get_size_is_absolute(font)) {
    // Both sizes are in Pango units. Points times dots per inch over 72 gives pixels: 10 pt at 96
    // dpi becomes 13.33 px.
    const double pixels = pango_font_description_get_size(font) *
                          gdk_screen_get_resolution(gtk_widget_get_screen(widget)) / 72.0;
    pango_font_description_set_absolute_size(font, pixels);
  }
  return font;
#else
  return pango_font_description_copy(gtk_widget_get_style(widget)->font_desc);
#endif
}

GdkRectangle PrimaryMonitorGeometry() {
  GdkRectangle area;
#if GTK_CHECK_VERSION(3, 22, 0)
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  gdk_monitor_get_geometry(monitor, &area);
#else
  GdkScreen* screen = gdk_screen_get_default();
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_primary_monitor(screen), &area);
#endif
  return area;
}

GtkWidget* NewEvenRow(int spacing) {
#if GTK_CHECK_VERSION(3, 0, 0)
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, spacing);
  // Homogeneous gives every child the same width, as the first TRUE of gtk_hbox_new does under GTK
  // 2.
  gtk_box_set_homogeneous(GTK_BOX(row), TRUE);
  return row;
#else
  return gtk_hbox_new(TRUE, spacing);
#endif
}
