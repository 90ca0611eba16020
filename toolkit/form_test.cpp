#include "toolkit/form.h"

#include <gtest/gtest.h>

#include <gdk/gdkx.h>

#include "tests/gtk_test_util.h"
#include "toolkit/application.h"
#include "toolkit/screen.h"

namespace {

class SizedForm : public TForm {
 public:
  explicit SizedForm(TApplication& application) : TForm(application, "SizedForm") {
    SetClientSize(894, 458);
  }
};

// Publishes a work area on the root window, as a window manager would, for one test.
class WorkArea {
 public:
  WorkArea(long x, long y, long width, long height) {
    long values[] = {x, y, width, height};
    gdk_property_change(gdk_get_default_root_window(), gdk_atom_intern("_NET_WORKAREA", FALSE),
                        gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<guchar*>(values), 4);
    gdk_flush();
  }
  ~WorkArea() {
    gdk_property_delete(gdk_get_default_root_window(), gdk_atom_intern("_NET_WORKAREA", FALSE));
    gdk_flush();
  }
};

GdkPoint ShownAt() {
  TApplication application;
  SizedForm* form = application.CreateForm<SizedForm>();
  ShowAndActivate(form->Window());
  GdkPoint at{};
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(form->Window())), &at.x, &at.y);
  return at;
}

TEST(FormPlacementTest, CentresOnThePrimaryMonitorInsideTheWorkArea) {
  GdkScreen* screen = gdk_screen_get_default();
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_primary_monitor(screen), &monitor);
  // Without a window manager nobody publishes a work area: the whole monitor counts.
  gdk_property_delete(gdk_get_default_root_window(), gdk_atom_intern("_NET_WORKAREA", FALSE));
  GdkPoint centred = ShownAt();
  EXPECT_EQ(centred.x, monitor.x + (monitor.width - 894) / 2);
  EXPECT_EQ(centred.y, monitor.y + (monitor.height - 458) / 2);

  {
    WorkArea panel_on_top(0, 100, monitor.width, monitor.height - 100);
    GdkRectangle area = PrimaryWorkArea(screen);
    EXPECT_EQ(area.y, 100);
    GdkPoint below_panel = ShownAt();
    EXPECT_EQ(below_panel.y, 100 + (monitor.height - 100 - 458) / 2);
  }
  {
    WorkArea narrow(50, 40, 600, 300);  // smaller than the window: keep its top-left inside
    GdkRectangle area = PrimaryWorkArea(screen);
    EXPECT_EQ(area.x, 50);
    EXPECT_EQ(area.width, 600);
    GdkPoint inside = ShownAt();
    EXPECT_EQ(inside.x, 50);
    EXPECT_EQ(inside.y, 40);
  }
}

}  // namespace
