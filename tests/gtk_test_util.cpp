#include "tests/gtk_test_util.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

struct PendingAnswer {
  SeenDialog* seen{};
  std::function<void(GtkWidget*)> answer;
  guint source = 0;
};

// Answers still waiting for their dialog; each test's end cancels them (see test_main.cpp).
std::vector<PendingAnswer*>& Pending() {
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
  if (dialog == nullptr || !gtk_widget_get_mapped(dialog)) return G_SOURCE_CONTINUE;
  if (pending->seen != nullptr) *pending->seen = Describe(dialog);
  // Out of the list first: the answer may run a nested loop that ends the test's dialog.
  auto answer = std::move(pending->answer);
  Forget(pending);
  answer(dialog);
  return G_SOURCE_REMOVE;
}

std::string ButtonText(GtkWidget* button) {
  const char* label = gtk_button_get_label(GTK_BUTTON(button));
  return label != nullptr ? label : "";
}

}  // namespace

void Pump(int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (Clock::now() >= end) return false;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
  return true;
}

void ShowAndActivate(GtkWindow* window) {
  gtk_widget_show(GTK_WIDGET(window));
  PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); });
  gtk_window_present(window);
  PumpUntil([&] { return gtk_window_is_active(window) == TRUE; });
  Pump(20);
}

GtkWidget* FindMessageDialog() {
  GtkWidget* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* it = toplevels; it != nullptr; it = it->next) {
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
  GList* buttons =
      gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_action_area(GTK_DIALOG(dialog))));
  std::vector<std::pair<int, std::string>> placed;
  for (GList* it = buttons; it != nullptr; it = it->next) {
    GtkAllocation area;
    gtk_widget_get_allocation(GTK_WIDGET(it->data), &area);
    placed.emplace_back(area.x, ButtonText(GTK_WIDGET(it->data)));
  }
  g_list_free(buttons);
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
  while (!Pending().empty()) {
    PendingAnswer* pending = Pending().back();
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
  gdk_test_simulate_key(target, -1, -1, keyval, modifiers, GDK_KEY_PRESS);
  gdk_test_simulate_key(target, -1, -1, keyval, modifiers, GDK_KEY_RELEASE);
  Pump(30);
}

void Click(GtkWidget* widget) {
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  GdkWindow* target = gtk_widget_get_window(widget);
  int x = area.x + area.width / 2;
  int y = area.y + area.height / 2;
  if (!gtk_widget_get_has_window(widget)) {
    // Allocation is relative to the parent's window, which is `target` here.
  } else {
    x = area.width / 2;
    y = area.height / 2;
  }
  const GdkModifierType no_modifiers{};
  gdk_test_simulate_button(target, x, y, 1, no_modifiers, GDK_BUTTON_PRESS);
  gdk_test_simulate_button(target, x, y, 1, no_modifiers, GDK_BUTTON_RELEASE);
  Pump(30);
}

GdkPoint PositionIn(GtkWidget* widget, GtkWidget* ancestor) {
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(widget, ancestor, 0, 0, &x, &y);
  return GdkPoint{x, y};
}
