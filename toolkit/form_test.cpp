#include "toolkit/form.h"

#include <gtest/gtest.h>

#include <gdk/gdkx.h>

#include <vector>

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

// Keeps a root window property as it was (value, type and format, or its absence) and puts it
// back when the test is done: the display may be someone's desktop.
class SavedRootProperty {
 public:
  explicit SavedRootProperty(const char* name)
      : display_(GDK_DISPLAY_XDISPLAY(gdk_display_get_default())),
        root_(DefaultRootWindow(display_)),
        atom_(XInternAtom(display_, name, False)) {
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, root_, atom_, 0, 1 << 20, False, AnyPropertyType, &type_, &format_,
                       &count_, &rest, &data);
    if (data != nullptr) {
      // Format 32 comes as C longs, and goes back the same way.
      const size_t unit = format_ == 32 ? sizeof(long) : static_cast<size_t>(format_ / 8);
      bytes_.assign(data, data + count_ * unit);
      XFree(data);
    }
  }
  ~SavedRootProperty() {
    if (type_ == 0) {
      XDeleteProperty(display_, root_, atom_);
    } else {
      XChangeProperty(display_, root_, atom_, type_, format_, PropModeReplace, bytes_.data(),
                      static_cast<int>(count_));
    }
    XSync(display_, False);
  }
  SavedRootProperty(const SavedRootProperty&) = delete;
  SavedRootProperty& operator=(const SavedRootProperty&) = delete;

 private:
  Display* display_;
  Window root_;
  Atom atom_;
  Atom type_ = 0;  // None: the property was not set
  int format_ = 0;
  unsigned long count_ = 0;
  std::vector<unsigned char> bytes_;
};

// Publishes a work area on the root window, as a window manager would.
void SetWorkArea(long x, long y, long width, long height) {
  long values[] = {x, y, width, height};
  gdk_property_change(gdk_get_default_root_window(), gdk_atom_intern("_NET_WORKAREA", FALSE),
                      gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<guchar*>(values), 4);
  gdk_display_sync(gdk_display_get_default());
}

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
  const GdkRectangle monitor = PrimaryMonitorGeometry();
  SavedRootProperty saved("_NET_WORKAREA");
  // Without a window manager nobody publishes a work area: the whole monitor counts. (The frame
  // is the client area then; tests under a window manager run the real program.)
  gdk_property_delete(gdk_get_default_root_window(), gdk_atom_intern("_NET_WORKAREA", FALSE));
  GdkPoint centred = ShownAt();
  EXPECT_EQ(centred.x, monitor.x + (monitor.width - 894) / 2);
  EXPECT_EQ(centred.y, monitor.y + (monitor.height - 458) / 2);

  {
    SetWorkArea(0, 100, monitor.width, monitor.height - 100);  // a panel on top
    GdkRectangle area = PrimaryWorkArea(screen);
    EXPECT_EQ(area.y, 100);
    GdkPoint below_panel = ShownAt();
    EXPECT_EQ(below_panel.y, 100 + (monitor.height - 100 - 458) / 2);
  }
  {
    SetWorkArea(50, 40, 600, 300);  // smaller than the window: keep its top-left inside
    GdkRectangle area = PrimaryWorkArea(screen);
    EXPECT_EQ(area.x, 50);
    EXPECT_EQ(area.width, 600);
    GdkPoint inside = ShownAt();
    EXPECT_EQ(inside.x, 50);
    EXPECT_EQ(inside.y, 40);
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
    gdk_property_delete(gdk_get_default_root_window(), atom);
    if (!c.before.empty()) {
      gdk_property_change(gdk_get_default_root_window(), atom, gdk_atom_intern("CARDINAL", FALSE),
                          32, GDK_PROP_MODE_REPLACE,
                          reinterpret_cast<const guchar*>(c.before.data()),
                          static_cast<gint>(c.before.size()));
    }
    gdk_display_sync(gdk_display_get_default());
    {
      SavedRootProperty saved("_NET_WORKAREA");
      SetWorkArea(1, 2, 3, 4);
    }
    EXPECT_EQ(read(), c.before);
  }
}

}  // namespace
