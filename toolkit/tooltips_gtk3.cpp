// GTK 3's own tooltips cannot be timed: their delays are fixed (500 ms, 60 ms when the pointer
// comes from another tooltip) and they stay up until the pointer moves on. So the hints have a
// window of their own here, driven from the event stream: every pointer event passes the dispatcher
// before GTK handles it, which also sees the pointer over a disabled control (GTK sends it no
// events).
#include "toolkit/tooltips.h"

namespace {

constexpr char kHintKey[] = "kestrova-hint";

std::string* HintOf(GtkWidget* widget) {
  return static_cast<std::string*>(g_object_get_data(G_OBJECT(widget), kHintKey));
}

// A window that the theme styles as a tooltip: its CSS node is "tooltip", as GTK's own is.
struct KestrovaTipWindow {
  GtkWindow parent;
};
struct KestrovaTipWindowClass {
  GtkWindowClass parent_class;
};
GType TipWindowType() {
  static GType type = 0;
  if (type == 0) {
    type = g_type_register_static_simple(
        GTK_TYPE_WINDOW, "KestrovaTipWindow", sizeof(KestrovaTipWindowClass),
        [](gpointer klass, gpointer) {
          gtk_widget_class_set_css_name(GTK_WIDGET_CLASS(klass), "tooltip");
        },
        sizeof(KestrovaTipWindow), nullptr, GTypeFlags(0));
  }
  return type;
}

// What the tooltips know of the pointer. Widgets are held as weak pointers: a control may go
// while its hint is pending or up.
struct Tips {
  GtkWidget* hovered = nullptr;  // the hinted control under the pointer
  GtkWidget* shown = nullptr;    // the control whose hint is up
  GtkWidget* expired = nullptr;  // hid by itself: not again until the pointer leaves it
  GtkWidget* window = nullptr;
  GtkWidget* label = nullptr;
  guint show_timer = 0;
  guint hide_timer = 0;
  int pointer_x = 0;  // root coordinates of the last pointer event
  int pointer_y = 0;
};

Tips& State() {
  static Tips tips;
  return tips;
}

void Track(GtkWidget** slot, GtkWidget* widget) {
  if (*slot == widget) return;
  if (*slot != nullptr)
    g_object_remove_weak_pointer(G_OBJECT(*slot), reinterpret_cast<gpointer*>(slot));
  *slot = widget;
  if (widget != nullptr)
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(slot));
}

void StopTimer(guint* timer) {
  if (*timer != 0) g_source_remove(*timer);
  *timer = 0;
}

void Hide() {
  Tips& tips = State();
  StopTimer(&tips.hide_timer);
  Track(&tips.shown, nullptr);
  if (tips.window != nullptr) gtk_widget_hide(tips.window);
}

gboolean OnHideDelay(gpointer) {
  Tips& tips = State();
  tips.hide_timer = 0;
  Track(&tips.expired, tips.shown);
  Hide();
  return G_SOURCE_REMOVE;
}

void OnTipMapped(GtkWidget*, gpointer) {
  Tips& tips = State();
  if (tips.shown == nullptr) return;
  StopTimer(&tips.hide_timer);
  const std::string* hint = HintOf(tips.shown);
  tips.hide_timer =
      g_timeout_add(static_cast<guint>(HintHideDelayMs(hint ? *hint : "")), OnHideDelay, nullptr);
}

void EnsureWindow() {
  Tips& tips = State();
  if (tips.window != nullptr) return;
  tips.window = GTK_WIDGET(g_object_new(TipWindowType(), "type", GTK_WINDOW_POPUP, nullptr));
  gtk_widget_set_name(tips.window, "gtk-tooltip");
  gtk_window_set_type_hint(GTK_WINDOW(tips.window), GDK_WINDOW_TYPE_HINT_TOOLTIP);
  gtk_window_set_resizable(GTK_WINDOW(tips.window), FALSE);
  gtk_style_context_add_class(gtk_widget_get_style_context(tips.window), "background");
  tips.label = gtk_label_new("");
  gtk_label_set_line_wrap(GTK_LABEL(tips.label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(tips.label), 70);
  gtk_container_add(GTK_CONTAINER(tips.window), tips.label);
  gtk_widget_show(tips.label);
  g_signal_connect(tips.window, "map", G_CALLBACK(OnTipMapped), nullptr);
}

GdkRectangle MonitorAt(GtkWidget* widget, int x, int y) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  GdkRectangle area{0, 0, 0, 0};
  if (monitor != nullptr) gdk_monitor_get_geometry(monitor, &area);
  return area;
}

// Below the control, centred on it but not far from the pointer; above it when there is no room
// below; at the pointer when the control is tall. Always on the pointer's monitor.
void Place(GtkWidget* control) {
  Tips& tips = State();
  GtkRequisition size;
  gtk_widget_get_preferred_size(tips.window, nullptr, &size);
  GtkAllocation area;
  gtk_widget_get_allocation(control, &area);
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(control)), &origin_x,
                        &origin_y);
  int left = 0, top = 0;
  gtk_widget_translate_coordinates(control, gtk_widget_get_toplevel(control), 0, 0, &left, &top);
  left += origin_x;
  top += origin_y;
  const int cursor =
      static_cast<int>(gdk_display_get_default_cursor_size(gtk_widget_get_display(control)));
  constexpr int kMaxDistance = 32;
  const GdkRectangle monitor = MonitorAt(control, tips.pointer_x, tips.pointer_y);
  int x = left + area.width / 2 - size.width / 2;
  int y = top + area.height + 4;
  if (y + size.height > monitor.y + monitor.height) y = top - size.height - 4;
  if (y > tips.pointer_y + cursor + kMaxDistance ||
      y + size.height < tips.pointer_y - kMaxDistance) {
    x = tips.pointer_x + cursor * 3 / 4;
    y = tips.pointer_y + cursor * 3 / 4;
  } else if (tips.pointer_x + cursor + kMaxDistance < x) {
    x = tips.pointer_x + cursor + kMaxDistance;
  } else if (x + size.width < tips.pointer_x - kMaxDistance) {
    x = tips.pointer_x - kMaxDistance - size.width;
  }
  x = CLAMP(x, monitor.x, MAX(monitor.x, monitor.x + monitor.width - size.width));
  y = CLAMP(y, monitor.y, MAX(monitor.y, monitor.y + monitor.height - size.height));
  gtk_window_move(GTK_WINDOW(tips.window), x, y);
}

gboolean OnShowDelay(gpointer) {
  Tips& tips = State();
  tips.show_timer = 0;
  GtkWidget* control = tips.hovered;
  const std::string* hint = control != nullptr ? HintOf(control) : nullptr;
  if (hint == nullptr || hint->empty() || !gtk_widget_get_mapped(control)) return G_SOURCE_REMOVE;
  EnsureWindow();
  gtk_label_set_text(GTK_LABEL(tips.label), hint->c_str());
  gtk_window_set_screen(GTK_WINDOW(tips.window), gtk_widget_get_screen(control));
  gtk_window_set_transient_for(GTK_WINDOW(tips.window),
                               GTK_WINDOW(gtk_widget_get_toplevel(control)));
  Place(control);
  Track(&tips.shown, control);
  gtk_widget_show(tips.window);
  return G_SOURCE_REMOVE;
}

bool Contains(GtkWidget* widget, int x, int y) {
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  return x >= 0 && y >= 0 && x < area.width && y < area.height;
}

// The topmost hinted widget at (x, y) of `widget`'s own coordinates, searched by position as GTK's
// own tooltips do: later children lie above earlier ones.
GtkWidget* HintedAt(GtkWidget* widget, int x, int y) {
  if (!gtk_widget_get_mapped(widget) || !Contains(widget, x, y)) return nullptr;
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* it = g_list_last(children); it != nullptr && found == nullptr; it = it->prev) {
      GtkWidget* child = GTK_WIDGET(it->data);
      int child_x = 0, child_y = 0;
      if (gtk_widget_translate_coordinates(widget, child, x, y, &child_x, &child_y)) {
        found = HintedAt(child, child_x, child_y);
      }
    }
    g_list_free(children);
  }
  if (found != nullptr) return found;
  const std::string* hint = HintOf(widget);
  return hint != nullptr && !hint->empty() ? widget : nullptr;
}

GtkWidget* HintedUnderPointer(const GdkEvent* event, double root_x, double root_y) {
  GdkWindow* window = event->any.window;
  if (window == nullptr) return nullptr;
  gpointer owner = nullptr;
  gdk_window_get_user_data(gdk_window_get_toplevel(window), &owner);
  if (owner == nullptr || !GTK_IS_WINDOW(owner)) return nullptr;
  GtkWidget* toplevel = GTK_WIDGET(owner);
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(toplevel), &origin_x, &origin_y);
  return HintedAt(toplevel, static_cast<int>(root_x) - origin_x,
                  static_cast<int>(root_y) - origin_y);
}

void PointerAt(GtkWidget* control) {
  Tips& tips = State();
  if (control != tips.hovered) {
    // Leaving a control ends its hint, and with it the mark that it hid by itself.
    if (tips.expired != control) Track(&tips.expired, nullptr);
    Track(&tips.hovered, control);
    Hide();
  }
  if (control == nullptr) {
    StopTimer(&tips.show_timer);
    return;
  }
  if (control == tips.expired || control == tips.shown) return;
  // The delay counts from the pointer's last motion: it starts over with each one.
  StopTimer(&tips.show_timer);
  tips.show_timer = g_timeout_add(kHintShowDelayMs, OnShowDelay, nullptr);
}

void SeeEvent(GdkEvent* event) {
  Tips& tips = State();
  switch (event->type) {
    case GDK_MOTION_NOTIFY:
      tips.pointer_x = static_cast<int>(event->motion.x_root);
      tips.pointer_y = static_cast<int>(event->motion.y_root);
      PointerAt(HintedUnderPointer(event, event->motion.x_root, event->motion.y_root));
      break;
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
      tips.pointer_x = static_cast<int>(event->crossing.x_root);
      tips.pointer_y = static_cast<int>(event->crossing.y_root);
      // Grabs come and go without the pointer moving.
      if (event->crossing.mode != GDK_CROSSING_NORMAL) break;
      PointerAt(HintedUnderPointer(event, event->crossing.x_root, event->crossing.y_root));
      break;
    case GDK_BUTTON_PRESS:
    case GDK_KEY_PRESS:
    case GDK_SCROLL:
    case GDK_GRAB_BROKEN:
      // As GTK's own: a click or key puts the hint away; it comes back after the next rest.
      StopTimer(&tips.show_timer);
      Hide();
      break;
    default:
      break;
  }
}

GdkEventFunc event_observer = nullptr;
gpointer event_observer_data = nullptr;

void Dispatch(GdkEvent* event, gpointer) {
  if (event_observer != nullptr) event_observer(event, event_observer_data);
  SeeEvent(event);
  gtk_main_do_event(event);
}

void FreeHint(gpointer hint) { delete static_cast<std::string*>(hint); }

}  // namespace

void ConfigureTooltips() {
  // GTK's own tooltips stay off: no control sets has-tooltip.
  gdk_event_handler_set(Dispatch, nullptr, nullptr);
}

void ObserveEvents(GdkEventFunc observer, gpointer data) {
  event_observer = observer;
  event_observer_data = data;
  gdk_event_handler_set(Dispatch, nullptr, nullptr);
}

void InstallHint(GtkWidget* widget, const std::string& hint) {
  g_object_set_data_full(G_OBJECT(widget), kHintKey, new std::string(hint), FreeHint);
  Tips& tips = State();
  if (tips.shown == widget) Hide();
}

std::string HintText(GtkWidget* widget) {
  const std::string* hint = HintOf(widget);
  return hint != nullptr ? *hint : std::string();
}

bool ShowsHint(GtkWidget* widget) { return !HintText(widget).empty(); }
