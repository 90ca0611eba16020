// Kestrova: snap's everyday commands behind one window.
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/single_instance.h"
#include "res/icon.h"
#include "toolkit/application.h"
#include "ui/form_kestrova.h"
#include "ui/texts.h"

namespace {

// How long a second start waits for the running window to answer before it runs on its own.
constexpr std::chrono::milliseconds kHandOverTimeout{3000};

}  // namespace

int main(int argc, char** argv) {
  TApplication application;
  application.SetTitle(kApplicationTitle);
  if (!application.Initialize(&argc, &argv)) {
    std::fprintf(stderr, "kestrova: cannot open the X display\n");
    return 1;
  }
  // Two windows would share /tmp/Kestrova.sh: a second start shows the running window instead,
  // before it has one of its own or writes the script that window's terminal may be reading.
  TSingleInstance instance = TSingleInstance::Claim(
      InstanceSocketName(geteuid(), application.DisplayName()), kHandOverTimeout);
  if (instance.Role() == TSingleInstance::TRole::kHandedOver) return 0;
  GdkPixbuf* icon = NewIcon();
  application.SetIcon(icon);
  g_object_unref(icon);
  FormKestrova = application.CreateForm<TFormKestrova>();
  if (instance.Role() == TSingleInstance::TRole::kFirst) {
    application.WatchReadable(instance.Descriptor(), [&instance] {
      return instance.Serve([] { FormKestrova->BringToFront(); });
    });
  }
  application.Run();
}
