// Kestrova: snap's everyday commands behind one window.
#include <cstdio>

#include "res/icon.h"
#include "toolkit/application.h"
#include "ui/form_kestrova.h"
#include "ui/texts.h"

int main(int argc, char** argv) {
  TApplication application;
  application.SetTitle(kApplicationTitle);
  // When Initialize fails, the program exits with status 1 before any icon or form is created.
  if (!application.Initialize(&argc, &argv)) {
    std::fprintf(stderr, "kestrova: cannot open the X display\n");
    return 1;
  }
  GdkPixbuf* icon = NewIcon();
  application.SetIcon(icon);
  g_object_unref(icon);
  // The form is created and stored in the global before Run starts.
  FormKestrova = application.CreateForm<TFormKestrova>();
  // Once Run returns, main ends without a return statement, which in C++ means exit status 0.
  application.Run();
}
