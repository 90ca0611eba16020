// The application object: start-up, the event loop, the error box for escaped exceptions and the
// one shutdown path.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

// Opens the X display for the widget toolkit (the X11 backend, at a window scale of 1), leaving
// the environment as it is for the programs the process starts. Returns false when there is no
// display to open. TApplication::Initialize calls it; so do the tests.
bool InitializeToolkit(int* argc, char*** argv);

class TApplication {
 public:
  TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // Kept for the error box alone: it is not handed to the toolkit.
  void SetTitle(const std::string& title) { title_ = title; }

  // Initialises the widget toolkit. Returns false when there is no display to open.
  bool Initialize(int* argc, char*** argv);
  // The icon of every window of the program.
  void SetIcon(GdkPixbuf* icon);

  // The name of the X display the toolkit opened, as given (":0", "localhost:10.0").
  std::string DisplayName() const;
  // Runs `handler` through the trampoline each time the event loop finds `fd` readable, until it
  // returns false (a handler that throws keeps watching). `fd` stays the caller's.
  void WatchReadable(int fd, std::function<bool()> handler);

  // Builds a form, places it and runs its creation handler through the trampoline. The
  // application owns every form it made until it shuts down; the first is the main form. Not yet
  // on screen.
  template <typename Form>
  Form* CreateForm() {
    auto form = std::make_unique<Form>(*this);
    Form* raw = form.get();
    Adopt(std::move(form));
    return raw;
  }
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Shows the main form and runs the event loop until it is closed; then shuts down.
  [[noreturn]] void Run();
  // The one way the program ends: destroys the main form and everything in it, without a close
  // step and without returning to the handler that called it, and exits with code 0. A terminal
  // the program started is left alone.
  [[noreturn]] void Terminate();

  // The trampoline every toolkit callback runs its handler through: an exception that escapes
  // `handler` is shown in the error box (OK carries on, Abort terminates) and never reaches GTK.
  void Invoke(const std::function<void()>& handler) noexcept;

 private:
  void Adopt(std::unique_ptr<TForm> form);
  void DestroyForms();
  void HandleException(const std::string& message) noexcept;

  std::string title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  bool reporting_ = false;
  std::vector<unsigned> watches_;  // event-loop source ids
};
