#include "toolkit/application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <exception>

#include "toolkit/form.h"
#include "toolkit/message_box.h"
#include "toolkit/tooltips.h"

bool TApplication::Initialize(int* argc, char*** argv) {
  if (!InitializeToolkit(argc, argv)) return false;
  ConfigureTooltips();
  return true;
}

void TApplication::SetIcon(GdkPixbuf* icon) { gtk_window_set_default_icon(icon); }

std::string TApplication::DisplayName() const {
  return gdk_display_get_name(gdk_display_get_default());
}

void TApplication::WatchReadable(int fd, std::function<bool()> handler) {
  struct Watch {
    TApplication* application;
    std::function<bool()> handler;
    guint id = 0;
  };
  auto* watch = new Watch{this, std::move(handler)};
  watch->id = g_unix_fd_add_full(
      G_PRIORITY_DEFAULT, fd, G_IO_IN,
      [](gint, GIOCondition, gpointer data) -> gboolean {
        auto* self = static_cast<Watch*>(data);
        bool keep = true;
        self->application->Invoke([&] { keep = self->handler(); });
        if (keep) return G_SOURCE_CONTINUE;
        std::erase(self->application->watches_, self->id);
        return G_SOURCE_REMOVE;
      },
      watch, [](gpointer data) { delete static_cast<Watch*>(data); });
  watches_.push_back(watch->id);
}

// Out of line, where TForm is complete.
TApplication::TApplication() = default;
TApplication::~TApplication() {
  // The watches' handlers may use the forms: end them first.
  for (guint id : watches_) g_source_remove(id);
  DestroyForms();
}

void TApplication::DestroyForms() {
  // Later forms first: the main form may be what they belong to.
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  TForm* raw = form.get();
  forms_.push_back(std::move(form));
  raw->PlaceOnScreen();
  Invoke([raw] { raw->DoCreate(); });
}

void TApplication::Run() {
  if (TForm* main = MainForm()) {
    main->Show();
    gtk_main();
  }
  Terminate();
}

void TApplication::Terminate() {
  // Destroying the forms destroys their controls and the window; the X connection closes with the
  // process. exit() runs the destructors of the program-wide script handle and line buffer.
  DestroyForms();
  std::exit(0);
}

void TApplication::Invoke(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    HandleException(error.what());
  } catch (...) {
    HandleException("");
  }
}

void TApplication::HandleException(const std::string& message) noexcept {
  // A failure while an earlier one is still on screen ends the program at once, silently.
  if (reporting_) Terminate();
  reporting_ = true;
  TErrorChoice choice = TErrorChoice::kAbort;
  try {
    choice = ShowErrorBox(title_, ErrorBoxText(message));
  } catch (...) {
    Terminate();
  }
  reporting_ = false;
  if (choice == TErrorChoice::kAbort) Terminate();
}
