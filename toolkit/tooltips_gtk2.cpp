#include "toolkit/tooltips.h"

namespace {

// Per widget, kept as object data so that nothing outlives the widget.
struct HintState {
  std::string text;
  guint hide_timer = 0;
  bool expired = false;
};

constexpr char kHintKey[] = "kestrova-hint";

HintState* StateOf(GtkWidget* widget) {
  return static_cast<HintState*>(g_object_get_data(G_OBJECT(widget), kHintKey));
}

void CancelTimer(HintState* state) {
  if (state->hide_timer != 0) g_source_remove(state->hide_timer);
  state->hide_timer = 0;
}

void FreeState(gpointer data) {
  auto* state = static_cast<HintState*>(data);
  CancelTimer(state);
  delete state;
}

gboolean HideExpired(gpointer data) {
  auto* widget = static_cast<GtkWidget*>(data);
  HintState* state = StateOf(widget);
  state->hide_timer = 0;
  state->expired = true;
  // Let GTK's own hide path run: hiding the tooltip window directly leaves GTK in browse mode.
  gtk_widget_trigger_tooltip_query(widget);
  return G_SOURCE_REMOVE;
}

constexpr char kQueriedKey[] = "kestrova-hint-widget";

// GTK asks on every motion, long before the tooltip shows, so the hide delay cannot start here;
// the widget asked last is the one whose tooltip the next tooltip window shows.
gboolean OnQueryTooltip(GtkWidget* widget, gint, gint, gboolean, GtkTooltip* tooltip, gpointer) {
  HintState* state = StateOf(widget);
  if (state == nullptr || state->expired || state->text.empty()) return FALSE;
  gtk_tooltip_set_text(tooltip, state->text.c_str());
  g_object_set_data_full(G_OBJECT(gtk_widget_get_display(widget)), kQueriedKey,
                         g_object_ref(widget), g_object_unref);
  return TRUE;
}

// Runs for every widget that maps or unmaps; only GTK's tooltip window matters.
gboolean OnTooltipWindowMapped(GSignalInvocationHint* hint, guint, const GValue* params,
                               gpointer unmap) {
  (void)hint;
  auto* window = GTK_WIDGET(g_value_get_object(&params[0]));
  if (!GTK_IS_WINDOW(window) || g_strcmp0(gtk_widget_get_name(window), "gtk-tooltip") != 0) {
    return TRUE;
  }
  auto* widget = static_cast<GtkWidget*>(
      g_object_get_data(G_OBJECT(gtk_widget_get_display(window)), kQueriedKey));
  HintState* state = widget != nullptr ? StateOf(widget) : nullptr;
  if (state == nullptr) return TRUE;
  if (unmap != nullptr) {
    CancelTimer(state);
  } else if (state->hide_timer == 0) {
    state->hide_timer =
        g_timeout_add(static_cast<guint>(HintHideDelayMs(state->text)), HideExpired, widget);
  }
  return TRUE;
}

gboolean OnLeave(GtkWidget* widget, GdkEventCrossing*, gpointer) {
  if (HintState* state = StateOf(widget)) {
    CancelTimer(state);
    state->expired = false;
  }
  return FALSE;
}

}  // namespace

void ConfigureTooltips() {
  GtkSettings* settings = gtk_settings_get_default();
  // Browse mode (the pointer came from another tooltip) then shows with the same delay. GTK ends
  // browse mode on a timer started when a tooltip hides, and ending it drops a tooltip whose show
  // delay is still running: while gliding from one control to the next, any finite time there
  // loses the hints of a slower glide. So browse mode never times out.
  g_object_set(settings, "gtk-enable-tooltips", TRUE, "gtk-tooltip-timeout", kHintShowDelayMs,
               "gtk-tooltip-browse-timeout", kHintShowDelayMs, "gtk-tooltip-browse-mode-timeout",
               G_MAXINT, nullptr);
  static bool hooked = false;  // emission hooks are per signal, not per settings object
  if (hooked) return;
  hooked = true;
  // The signals exist only once the class does.
  g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnTooltipWindowMapped,
                             nullptr, nullptr);
  g_signal_add_emission_hook(g_signal_lookup("unmap", GTK_TYPE_WIDGET), 0, OnTooltipWindowMapped,
                             GINT_TO_POINTER(1), nullptr);
}

void InstallHint(GtkWidget* widget, const std::string& hint) {
  HintState* state = StateOf(widget);
  if (state == nullptr) {
    state = new HintState;
    g_object_set_data_full(G_OBJECT(widget), kHintKey, state, FreeState);
    g_signal_connect(widget, "query-tooltip", G_CALLBACK(OnQueryTooltip), nullptr);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(OnLeave), nullptr);
  }
  state->text = hint;
  gtk_widget_set_has_tooltip(widget, !hint.empty());
}

std::string HintText(GtkWidget* widget) {
  HintState* state = StateOf(widget);
  return state != nullptr ? state->text : std::string();
}

bool ShowsHint(GtkWidget* widget) {
  return !HintText(widget).empty() && gtk_widget_get_has_tooltip(widget);
}

namespace {
GdkEventFunc event_observer = nullptr;
gpointer event_observer_data = nullptr;

void Dispatch(GdkEvent* event, gpointer) {
  if (event_observer != nullptr) event_observer(event, event_observer_data);
  gtk_main_do_event(event);
}
}  // namespace

void ObserveEvents(GdkEventFunc observer, gpointer data) {
  event_observer = observer;
  event_observer_data = data;
  gdk_event_handler_set(Dispatch, nullptr, nullptr);
}
