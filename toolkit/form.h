// A top-level window: a client area in which controls keep fixed pixel positions (it clips
// instead of scrolling when the window is smaller) and a bar docked along the bottom edge.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "toolkit/control.h"
#include "toolkit/screen.h"

class TApplication;

class TForm : public TParent {
 public:
  TForm(TApplication& application, const char* name);
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  ~TForm() override;

  GtkWindow* Window() const { return GTK_WINDOW(window_); }

  void SetCaption(const std::string& caption);
  void SetClientSize(int width, int height);

  // Packs `widget` below the client area, stretched over the full width.
  void DockBottom(GtkWidget* widget);

  // Centres the window's frame on the primary monitor, then moves it inside the work area. Until
  // a window manager has told the frame's size the frame counts as the client area. A manager
  // that tells it beforehand is asked when the window is realized, and the window is placed for
  // its frame before it is first on screen; from any other the size comes just after, and the
  // window is then placed again.
  void PlaceOnScreen();
  void Show();

  // The creation handler: runs once, before the window is on screen.
  std::function<void()> OnCreate;
  void DoCreate();

  TApplication& Application() override { return application_; }
  void PutChild(GtkWidget* child, int left, int top) override;
  void MoveChild(GtkWidget* child, int left, int top) override;

 private:
  static void OnActiveChanged(GObject* window, GParamSpec*, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer);
  static void OnRealize(GtkWidget* window, gpointer self);
  static gboolean OnPropertyChanged(GtkWidget* window, GdkEventProperty* event, gpointer self);

  TApplication& application_;
  GtkWidget* window_;
  GtkWidget* box_;
  GtkWidget* client_;
  int client_width_ = 0;
  int client_height_ = 0;
  bool was_active_ = false;
  TFrameExtents frame_;
  bool frame_known_ = false;
};
