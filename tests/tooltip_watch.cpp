/*
 * Records tooltip timing from inside GTK. An event observer stamps the last pointer motion, enter
 * or leave. Emission hooks on every widget's map and unmap signals catch the tooltip window. Each
 * map appends an entry with the label text, that stamp and the time. Each unmap closes the newest
 * entry.
 */
#include "tests/tooltip_watch.h"

#include "toolkit/tooltips.h"

namespace {

// params[0] is the widget emitting the signal, and only a window named gtk-tooltip counts.
bool IsTooltipWindow(const GValue* params) {
  auto* widget = GTK_WIDGET(g_value_get_object(&params[0]));
  return GTK_IS_WINDOW(widget) && g_strcmp0(gtk_widget_get_name(widget), "gtk-tooltip") == 0;
}

// Joins, depth first in child order, the text of visible labels; labels inside a hidden container
// are still read.
std::string VisibleLabel(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) {
    return gtk_widget_get_visible(widget) ? gtk_label_get_text(GTK_LABEL(widget)) : "";
  }
  std::string text;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c != nullptr; c = c->next) text += VisibleLabel(GTK_WIDGET(c->data));
    g_list_free(children);
  }
  return text;
}

}  // namespace

TooltipWatch::TooltipWatch() {
  // The toolkit starts its show delay while it handles the motion, so the time is taken just
  // before.
  ObserveEvents(OnEvent, this);
  // Referencing the widget class registers its signals before g_signal_lookup; the class is
  // released at once.
  g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
  map_hook_ =
      g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnMap, this, nullptr);
  unmap_hook_ = g_signal_add_emission_hook(g_signal_lookup("unmap", GTK_TYPE_WIDGET), 0, OnUnmap,
                                           this, nullptr);
}

TooltipWatch::~TooltipWatch() {
  g_signal_remove_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), map_hook_);
  g_signal_remove_emission_hook(g_signal_lookup("unmap", GTK_TYPE_WIDGET), unmap_hook_);
  ObserveEvents(nullptr, nullptr);
}

void TooltipWatch::OnEvent(GdkEvent* event, gpointer self) {
  if (event->type == GDK_MOTION_NOTIFY || event->type == GDK_ENTER_NOTIFY ||
      event->type == GDK_LEAVE_NOTIFY) {
    static_cast<TooltipWatch*>(self)->moved_ = Clock::now();
  }
}

gboolean TooltipWatch::OnMap(GSignalInvocationHint*, guint, const GValue* params, gpointer self) {
  if (IsTooltipWindow(params)) {
    auto* watch = static_cast<TooltipWatch*>(self);
    watch->shown_.push_back({VisibleLabel(GTK_WIDGET(g_value_get_object(&params[0]))),
                             watch->moved_,
                             Clock::now(),
                             {}});
  }
  // Returning TRUE keeps the emission hook installed for later emissions.
  return TRUE;
}

gboolean TooltipWatch::OnUnmap(GSignalInvocationHint*, guint, const GValue* params, gpointer self) {
  auto* watch = static_cast<TooltipWatch*>(self);
  // Up() skips an unmap with no open entry, such as a tooltip already shown when the watch was
  // made.
  if (IsTooltipWindow(params) && watch->Up()) watch->shown_.back().unmapped = Clock::now();
  return TRUE;
}

// duration_cast truncates toward zero, so 1.9 ms gives 1.
long MsBetween(TooltipWatch::Clock::time_point from, TooltipWatch::Clock::time_point to) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}
