#include "toolkit/tooltips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gtk_test_util.h"
#include "tests/tooltip_watch.h"

namespace {

TEST(TooltipsTest, HideDelayGrowsWithTheCharactersOfTheHint) {
  EXPECT_EQ(HintHideDelayMs(""), 2500);
  EXPECT_EQ(HintHideDelayMs("abc"), 3100);
  EXPECT_EQ(HintHideDelayMs("Systemänderungen"), 2500 + 200 * 16) << "characters, not bytes";
}

// Two buttons side by side, each with its hint, on screen.
class HintWindow {
 public:
  HintWindow(const char* left_hint, const char* right_hint) {
    ConfigureTooltips();
    GtkWidget* box = NewEvenRow(40);
    left_ = gtk_button_new_with_label("left");
    right_ = gtk_button_new_with_label("right");
    gtk_box_pack_start(GTK_BOX(box), left_, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), right_, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    gtk_window_set_default_size(GTK_WINDOW(window_), 400, 60);
    gtk_window_move(GTK_WINDOW(window_), 100, 100);
    InstallHint(left_, left_hint);
    InstallHint(right_, right_hint);
    gtk_widget_show_all(window_);
    ShowAndActivate(GTK_WINDOW(window_));
  }
  HintWindow(const HintWindow&) = delete;
  HintWindow& operator=(const HintWindow&) = delete;
  ~HintWindow() { gtk_widget_destroy(window_); }

  GtkWidget* Left() const { return left_; }
  GtkWidget* Right() const { return right_; }

 private:
  GtkWidget* window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* left_;
  GtkWidget* right_;
};

void PointAt(GtkWidget* widget) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  WarpPointer(x + area.x + area.width / 2, y + area.y + area.height / 2);
}

void PointOutside() {
  WarpPointer(1, 1);
  Pump(50);
}

// The show delay counts from the pointer's last motion as this process handled it, the hide
// delay from the tooltip window's map, both to a map or unmap seen in this process. Timers never
// fire early; after one fires, this process still has to be scheduled and to lay out and map or
// hide the window, for which 400 ms is generous on a loaded machine, and well below what a
// delay that started over or a wrong delay would add.
constexpr long kLateByAtMostMs = 400;

TEST(TooltipsTest, ShowsAfterTheRestDelayAndHidesAfterItsOwnDelay) {
  HintWindow window("abc", "");
  PointOutside();  // so that arriving on the button is a motion GTK sees
  TooltipWatch watch;
  PointAt(window.Left());
  ASSERT_TRUE(PumpUntil([&] { return watch.Up(); }, 3000));
  ASSERT_TRUE(PumpUntil([&] { return !watch.Up(); }, 3100 + 3000));
  ASSERT_EQ(watch.ShownSoFar().size(), 1u);
  const TooltipWatch::Shown& shown = watch.ShownSoFar()[0];
  EXPECT_EQ(shown.text, "abc");
  const long show_delay = MsBetween(shown.moved, shown.mapped);
  EXPECT_GE(show_delay, 500);
  EXPECT_LE(show_delay, 500 + kLateByAtMostMs);
  const long visible_for = MsBetween(shown.mapped, shown.unmapped);
  // The map is noted a moment after the hide timer started, hence the few milliseconds.
  EXPECT_GE(visible_for, 2500 + 200 * 3 - 5);
  EXPECT_LE(visible_for, 2500 + 200 * 3 + kLateByAtMostMs);

  Pump(800);
  EXPECT_EQ(watch.ShownSoFar().size(), 1u) << "stays hidden while the pointer rests";
}

TEST(TooltipsTest, AHintThatHidItselfShowsAgainWhenThePointerComesBack) {
  HintWindow window("a", "b");
  PointOutside();
  TooltipWatch watch;
  auto shown_count_is = [&](size_t n) {
    return PumpUntil([&] { return watch.ShownSoFar().size() == n && watch.Up(); }, 3000);
  };
  // Straight from hint to hint; the right one is left to hide by itself (2700 ms) first.
  PointAt(window.Left());
  ASSERT_TRUE(shown_count_is(1));
  PointAt(window.Right());
  ASSERT_TRUE(shown_count_is(2));
  ASSERT_TRUE(PumpUntil([&] { return !watch.Up(); }, 2700 + 3000));
  PointAt(window.Left());
  ASSERT_TRUE(shown_count_is(3));
  PointAt(window.Right());
  ASSERT_TRUE(shown_count_is(4)) << "the right hint came back";
  std::vector<std::string> texts;
  for (const TooltipWatch::Shown& shown : watch.ShownSoFar()) texts.push_back(shown.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "a", "b"}));
}

}  // namespace
