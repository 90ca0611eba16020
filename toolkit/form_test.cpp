/*
 * Tests where a form is placed when it is shown: centred on the 1280x1024 primary monitor, then
 * moved so that it lies inside the root window's _NET_WORKAREA when one is published. Each case
 * sets or clears that property, shows a freshly created form and reads its origin on the screen. A
 * second test checks that SavedRootProperty puts the property back exactly as it found it,
 * including when it was absent.
 */
#include "toolkit/form.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/gtk_test_util.h"
#include "tests/root_property.h"
#include "toolkit/application.h"

namespace {

class SizedForm : public TForm {
 public:
  explicit SizedForm(TApplication& application) : TForm(application, "SizedForm") {
    SetClientSize(894, 458);
  }
};

// Each call builds its own application, so the form is created and placed under whatever work area
// the case has just set.
GdkPoint ShownAt() {
  TApplication application;
  SizedForm* form = application.CreateForm<SizedForm>();
  ShowAndActivate(form->Window());
  GdkPoint at{};
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(form->Window())), &at.x, &at.y);
  return at;
}

TEST(FormPlacementTest, CentresOnTheScreenThenMovesInsideTheWorkArea) {
  const GdkRectangle monitor = PrimaryMonitorGeometry();
  ASSERT_EQ(monitor.width, 1280) << "the numbers below are for a 1280x1024 screen";
  ASSERT_EQ(monitor.height, 1024);
  // Restores the root window's work area when the test ends, as the second test checks.
  SavedRootProperty saved("_NET_WORKAREA");
  // Without a window manager the frame is the client area, 894 x 458; tests under a window
  // manager run the real program.
  struct Case {
    const char* what{};
    std::vector<long> area;  // x, y, width, height; none: nobody publishes one
    GdkPoint at;
  } cases[] = {
      {"no work area: the whole screen", {}, {193, 283}},
      {"a panel on top, the centre below it", {0, 100, 1280, 924}, {193, 283}},
      {"panels left and top, the centre too far left", {200, 100, 1080, 924}, {200, 283}},
      {"a panel at the bottom that the centre reaches", {0, 0, 1280, 600}, {193, 142}},
      {"panels right and bottom", {0, 0, 1000, 700}, {106, 242}},
      {"smaller than the window: its top-left inside", {50, 40, 600, 300}, {50, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.area.empty()) {
      ClearWorkArea();
    } else {
      SetWorkArea(c.area[0], c.area[1], c.area[2], c.area[3]);
    }
    const GdkPoint at = ShownAt();
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
  }
}

TEST(FormPlacementTest, PutsTheRootWindowsWorkAreaBackAsItWas) {
  struct Case {
    const char* what{};
    std::vector<long> before;  // empty: not set
  } cases[] = {{"not set", {}}, {"a desktop's", {0, 24, 1280, 1000, 0, 24, 1280, 1000}}};
  GdkAtom atom = gdk_atom_intern("_NET_WORKAREA", FALSE);
  auto read = [&] {
    std::vector<long> values;
    GdkAtom type = GDK_NONE;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    if (gdk_property_get(gdk_get_default_root_window(), atom, GDK_NONE, 0, 1024, FALSE, &type,
                         &format, &length, &data)) {
      const long* longs = reinterpret_cast<const long*>(data);
      const std::size_t count = static_cast<std::size_t>(length) / sizeof(long);  // bytes to longs
      values.assign(longs, longs + count);
      g_free(data);
    }
    return values;
  };
  SavedRootProperty outer("_NET_WORKAREA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from no property at all, so an "absent" case never inherits the previous
    // case's value.
    gdk_property_delete(gdk_get_default_root_window(), atom);
    if (!c.before.empty()) {
      gdk_property_change(gdk_get_default_root_window(), atom, gdk_atom_intern("CARDINAL", FALSE),
                          32, GDK_PROP_MODE_REPLACE,
                          reinterpret_cast<const guchar*>(c.before.data()),
                          static_cast<gint>(c.before.size()));
    }
    // Waits until the server holds the value before SavedRootProperty reads it.
    gdk_display_sync(gdk_display_get_default());
    {
      SavedRootProperty saved("_NET_WORKAREA");
      SetWorkArea(1, 2, 3, 4);
    }
    // An empty result means the property is absent again, not merely empty.
    EXPECT_EQ(read(), c.before);
  }
}

}  // namespace
