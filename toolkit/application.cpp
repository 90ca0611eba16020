#include "toolkit/application.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <exception>

#include "toolkit/form.h"
#include "toolkit/message_box.h"
#include "toolkit/tooltips.h"

bool TApplication::Initialize(int* argc, char*** argv) {
  if (!gtk_init_check(argc, argv)) return false;
  ConfigureTooltips();
  return true;
}

void TApplication::SetIcon(GdkPixbuf* icon) { gtk_window_set_default_icon(icon); }

// Out of line, where TForm is complete.
TApplication::TApplication() = default;
TApplication::~TApplication() { DestroyForms(); }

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
