#include "toolkit/message_box.h"

#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "tests/gtk_test_util.h"
#include "tests/root_property.h"
#include "tests/test_support.h"
#include "toolkit/application.h"

namespace {

constexpr char kInstructions[] =
    "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";

TEST(ErrorBoxTextTest, AppendsAFullStopUnlessThereIsOne) {
  struct Case {
    const char* message{};
    std::string first_part;
  } cases[] = {
      {R"(Executable not found: "xterm")", R"(Executable not found: "xterm".)"},
      {"Disk Full", "Disk Full."},
      {"Already ends.", "Already ends."},
      {"", ""},
      {"Ends in a blank ", "Ends in a blank ."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorBoxText(c.message), c.first_part + kInstructions) << c.message;
  }
}

// A text that would be markup or a format if it were not shown literally.
constexpr char kLiteral[] = "<b>fett</b> %s & 100% \"ü\"";

TEST(MessageBoxTest, NoticesShowTheirTextLiterallyWithOneDefaultOk) {
  struct Case {
    void (*show)(const std::string&);
    const char* title;
    guint dismiss_key;
  } cases[] = {
      {ShowNotice, "", GDK_KEY_Return},
      {ShowNotice, "", GDK_KEY_Escape},
      {ShowTitledNotice, "Information", GDK_KEY_Return},
      {ShowTitledNotice, "Information", GDK_KEY_Escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SeenDialog seen;
    AnswerNextDialog(&seen, PressKey(c.dismiss_key));
    c.show(kLiteral);  // returns only once the key dismissed it
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text, kLiteral);
    EXPECT_EQ(seen.type, GTK_MESSAGE_INFO);
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(seen.default_button, "OK");
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(FindMessageDialog(), nullptr);
  }
}

TEST(MessageBoxTest, ErrorBoxOffersAbortAndOkWithOkTheDefault) {
  struct Case {
    std::function<void(GtkWidget*)> answer;
    TErrorChoice expected{};
  } cases[] = {
      {PressKey(GDK_KEY_Return), TErrorChoice::kOk},
      {PressKey(GDK_KEY_Escape), TErrorChoice::kOk},
      {Respond(GTK_RESPONSE_DELETE_EVENT), TErrorChoice::kOk},
      {Respond(GTK_RESPONSE_OK), TErrorChoice::kOk},
      {Respond(1), TErrorChoice::kAbort},
  };
  for (Case& c : cases) {
    SeenDialog seen;
    AnswerNextDialog(&seen, c.answer);
    EXPECT_EQ(ShowErrorBox("Kestrova", kLiteral), c.expected);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "Kestrova");
    EXPECT_EQ(seen.text, kLiteral);
    EXPECT_EQ(seen.type, GTK_MESSAGE_ERROR);
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Abort", "OK"}));
    EXPECT_EQ(seen.default_button, "OK");
    EXPECT_TRUE(seen.modal);
  }
}

// The icon a window shows its window manager: width, height and the first pixel (ARGB), all 0
// when it has none.
struct WindowIcon {
  long width = 0, height = 0, first_pixel = 0;
  bool operator==(const WindowIcon&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WindowIcon& icon) {
  return out << icon.width << "x" << icon.height << " " << std::hex << icon.first_pixel;
}

WindowIcon IconOf(GtkWidget* window) {
  WindowIcon icon;
  GdkAtom type = GDK_NONE;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  if (gdk_property_get(gtk_widget_get_window(window), gdk_atom_intern("_NET_WM_ICON", FALSE),
                       gdk_atom_intern("CARDINAL", FALSE), 0, 3 * 4, FALSE, &type, &format, &length,
                       &data) &&
      length >= static_cast<gint>(3 * sizeof(long))) {
    const long* values = reinterpret_cast<const long*>(data);
    icon = {values[0], values[1], values[2] & 0xffffffffL};  // 32 bits in a long
  }
  g_free(data);
  return icon;
}

// A small window off the screen's centre that is active, as the main window would be.
class ActiveWindow {
 public:
  ActiveWindow() {
    gtk_window_set_default_size(GTK_WINDOW(window_), 200, 100);
    gtk_window_move(GTK_WINDOW(window_), 0, 0);
    ShowAndActivate(GTK_WINDOW(window_));
  }
  ActiveWindow(const ActiveWindow&) = delete;
  ActiveWindow& operator=(const ActiveWindow&) = delete;
  ~ActiveWindow() { gtk_widget_destroy(window_); }
  GtkWidget* Widget() const { return window_; }

 private:
  GtkWidget* window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
};

TEST(MessageBoxTest, BoxesCarryTheIconBelongToTheActiveWindowAndAreCentredOnTheScreen) {
  // A plain orange picture stands for the program's icon.
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32);
  gdk_pixbuf_fill(picture, 0xff8000ff);
  TApplication application;
  application.SetIcon(picture);
  g_object_unref(picture);
  const WindowIcon icon{32, 32, 0xffff8000};

  ActiveWindow main_window;
  EXPECT_EQ(IconOf(main_window.Widget()), icon) << "the window";
  const GdkRectangle monitor = PrimaryMonitorGeometry();
  ASSERT_EQ(monitor.width, 1280) << "the numbers below are for a 1280x1024 screen";
  ASSERT_EQ(monitor.height, 1024);
  SavedRootProperty saved("_NET_WORKAREA");

  struct Case {
    const char* what{};
    std::function<void()> show;
  } cases[] = {
      {"notice", [] { ShowNotice("Hinweis"); }},
      {"titled notice", [] { ShowTitledNotice("Hinweis"); }},
      {"error box", [] { ShowErrorBox("Kestrova", ErrorBoxText("Fehler")); }},
  };
  // Without a window manager the frame is the client area.
  for (bool lower_part_reserved : {false, true}) {
    if (lower_part_reserved) {
      SetWorkArea(0, 0, 1280, 400);  // the box, centred on the screen, reaches below it
    } else {
      ClearWorkArea();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (lower_part_reserved ? ", work area 1280x400" : ""));
      WindowIcon shown_icon;
      GtkWindow* parent = nullptr;
      GdkRectangle at{};
      AnswerNextDialog(nullptr, [&](GtkWidget* dialog) {
        shown_icon = IconOf(dialog);
        parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
        gdk_window_get_origin(gtk_widget_get_window(dialog), &at.x, &at.y);
        GtkAllocation size;
        gtk_widget_get_allocation(dialog, &size);
        at.width = size.width;
        at.height = size.height;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
      });
      c.show();
      EXPECT_EQ(shown_icon, icon);
      EXPECT_EQ(parent, GTK_WINDOW(main_window.Widget()));
      EXPECT_EQ(at.x, (1280 - at.width) / 2);
      EXPECT_EQ(at.y, lower_part_reserved ? 400 - at.height : (1024 - at.height) / 2);
    }
  }
  gtk_window_set_default_icon_list(nullptr);
}

using test_support::Children;

// An image loader that runs as a process of its own (newer gdk-pixbuf releases decode in
// sandboxed helpers) must not be needed: a system without the sandbox cannot show the box.
TEST(MessageBoxTest, BoxesShowTheirIconsWithoutStartingAProcess) {
  struct Case {
    const char* what{};
    std::function<void()> show;
    guint32 disc_centre_rgb{};  // what the icon shows 8 px below its middle: the disc's colour
  } cases[] = {
      {"notice", [] { ShowNotice("Hinweis"); }, 0x3584e4},
      {"titled notice", [] { ShowTitledNotice("Hinweis"); }, 0x3584e4},
      {"error box", [] { ShowErrorBox("Kestrova", ErrorBoxText("Fehler")); }, 0xe01b24},
  };
  const std::set<pid_t> earlier = Children();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<pid_t> children_while_shown;
    GdkPixbuf* icon = nullptr;
    AnswerNextDialog(nullptr, [&](GtkWidget* dialog) {
      Pump(200);  // drawn, so that whatever its icon needs has been loaded
      children_while_shown = Children();
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      GtkWidget* image = gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(dialog));
      G_GNUC_END_IGNORE_DEPRECATIONS
      if (GTK_IS_IMAGE(image) && gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF) {
        icon = GDK_PIXBUF(g_object_ref(gtk_image_get_pixbuf(GTK_IMAGE(image))));
      }
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    });
    c.show();
    EXPECT_EQ(children_while_shown, earlier) << "a process was started for the box";
#if GTK_CHECK_VERSION(3, 0, 0)
    // GTK 2 shows its own stock icon; GTK 3 shows the one the box is given.
    ASSERT_NE(icon, nullptr) << "the box shows no picture of its own";
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 48);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 48);
    const int stride = gdk_pixbuf_get_rowstride(icon), channels = gdk_pixbuf_get_n_channels(icon);
    auto rgb_at = [&](int x, int y) {
      const guint8* p = gdk_pixbuf_read_pixels(icon) + y * stride + x * channels;
      return guint32{p[0]} << 16 | guint32{p[1]} << 8 | p[2];
    };
    auto alpha_at = [&](int x, int y) {
      return gdk_pixbuf_read_pixels(icon)[y * stride + x * channels + 3];
    };
    EXPECT_EQ(alpha_at(0, 0), 0) << "the corners are clear";
    EXPECT_EQ(alpha_at(24, 32), 255);
    // The disc shades from light to dark downwards; near its middle it is its own colour.
    const guint32 near_middle = rgb_at(8, 24);
    auto channel_near = [](guint32 a, guint32 b, int shift) {
      const int difference =
          static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
      return difference >= -32 && difference <= 32;
    };
    for (int shift : {16, 8, 0}) {
      EXPECT_TRUE(channel_near(near_middle, c.disc_centre_rgb, shift))
          << std::hex << near_middle << " is not near " << c.disc_centre_rgb;
    }
    EXPECT_EQ(rgb_at(24, 24), 0xffffffU) << "the white sign in the middle";
#endif
    if (icon != nullptr) g_object_unref(icon);
  }
}

}  // namespace
