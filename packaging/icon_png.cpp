// Writes the program's embedded icon as a PNG file, for the desktop menu. It goes through the
// same NewIcon() as the window, so the menu can never show another picture than the program.
#include <cstdio>

#include "res/icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  GdkPixbuf* icon = NewIcon();
  GError* error = nullptr;
  const gboolean saved = gdk_pixbuf_save(icon, argv[1], "png", &error, nullptr);
  g_object_unref(icon);
  if (!saved) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error->message);
    g_error_free(error);
    return 1;
  }
  return 0;
}
