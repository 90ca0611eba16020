#include "toolkit/tooltips.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/gtk_test_util.h"

namespace {

TEST(TooltipsTest, HideDelayGrowsWithTheCharactersOfTheHint) {
  EXPECT_EQ(HintHideDelayMs(""), 2500);
  EXPECT_EQ(HintHideDelayMs("abc"), 3100);
  EXPECT_EQ(HintHideDelayMs("Systemänderungen"), 2500 + 200 * 16) << "characters, not bytes";
}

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

// The text of the tooltip window on screen, "" when none is mapped.
std::string ShownTooltip() {
  std::string text;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* it = toplevels; it != nullptr; it = it->next) {
    GtkWidget* window = GTK_WIDGET(it->data);
    if (g_strcmp0(gtk_widget_get_name(window), "gtk-tooltip") == 0 &&
        gtk_widget_get_mapped(window)) {
      text += VisibleLabel(window);
    }
  }
  g_list_free(toplevels);
  return text;
}

TEST(TooltipsTest, ShowsAfterTheRestDelayAndHidesAfterItsOwnDelay) {
  ConfigureTooltips();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* button = gtk_button_new_with_label("hover");
  gtk_container_add(GTK_CONTAINER(window), button);
  gtk_window_move(GTK_WINDOW(window), 100, 100);
  InstallHint(button, "abc");
  gtk_widget_show_all(window);
  ShowAndActivate(GTK_WINDOW(window));

  using Clock = std::chrono::steady_clock;
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(button), &x, &y);
  GtkAllocation area;
  gtk_widget_get_allocation(button, &area);
  // Off the button first, so that arriving on it is a motion GTK sees.
  gdk_display_warp_pointer(gdk_display_get_default(), gdk_screen_get_default(), 1, 1);
  Pump(50);
  gdk_display_warp_pointer(gdk_display_get_default(), gdk_screen_get_default(),
                           x + area.x + area.width / 2, y + area.y + area.height / 2);
  auto start = Clock::now();
  auto since_ms = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };

  ASSERT_TRUE(PumpUntil([] { return !ShownTooltip().empty(); }, 3000));
  long shown_at = since_ms();
  EXPECT_GE(shown_at, kHintShowDelayMs - 50);
  EXPECT_EQ(ShownTooltip(), "abc");

  ASSERT_TRUE(PumpUntil([] { return ShownTooltip().empty(); }, 8000));
  long visible_for = since_ms() - shown_at;
  EXPECT_GE(visible_for, HintHideDelayMs("abc") - 100);
  EXPECT_LE(visible_for, HintHideDelayMs("abc") + 1500);

  Pump(800);
  EXPECT_EQ(ShownTooltip(), "") << "stays hidden while the pointer rests";
  gtk_widget_destroy(window);
}

}  // namespace
