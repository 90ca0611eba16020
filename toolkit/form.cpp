#include "toolkit/form.h"

#include <optional>

#include "toolkit/application.h"
#include "toolkit/screen.h"

namespace {

GtkWidget* NewColumn() {
#if GTK_CHECK_VERSION(3, 0, 0)
  return gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
#else
  return gtk_vbox_new(FALSE, 0);
#endif
}

}  // namespace

TForm::TForm(TApplication& application, const char* name)
    : application_(application),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      box_(NewColumn()),
      // A GtkLayout has a window of its own and clips its children, so the form can be made
      // smaller than its contents without scroll bars or a minimum size.
      client_(gtk_layout_new(nullptr, nullptr)) {
  gtk_widget_set_name(window_, name);
  gtk_container_add(GTK_CONTAINER(window_), box_);
  gtk_box_pack_start(GTK_BOX(box_), client_, TRUE, TRUE, 0);
  gtk_widget_show(client_);
  gtk_widget_show(box_);
  g_signal_connect(window_, "notify::is-active", G_CALLBACK(OnActiveChanged), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  gtk_widget_add_events(window_, GDK_PROPERTY_CHANGE_MASK);
  g_signal_connect_after(window_, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(window_, "property-notify-event", G_CALLBACK(OnPropertyChanged), this);
}

TForm::~TForm() {
  g_signal_handlers_disconnect_matched(window_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_widget_destroy(window_);
}

void TForm::SetCaption(const std::string& caption) {
  gtk_window_set_title(GTK_WINDOW(window_), caption.c_str());
}

void TForm::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  // A size request on the window would become its minimum size; the default size does not.
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
}

void TForm::DockBottom(GtkWidget* widget) {
  gtk_box_pack_start(GTK_BOX(box_), widget, FALSE, FALSE, 0);
}

void TForm::PlaceOnScreen() {
  // The frame's top-left goes where the client's is asked to be (north-west gravity).
  const GdkPoint at =
      CentredOnScreen(gtk_widget_get_screen(window_), client_width_ + frame_.left + frame_.right,
                      client_height_ + frame_.top + frame_.bottom);
  gtk_window_move(GTK_WINDOW(window_), at.x, at.y);
}

void TForm::OnRealize(GtkWidget* window, gpointer self) {
  // Realized, the window is not yet mapped: placed now, it maps once, at its place for the frame.
  // A manager that supports the question answers in a few milliseconds; the bound only keeps one
  // that does not from holding up the start.
  constexpr int kFrameAnswerMs = 500;
  auto* form = static_cast<TForm*>(self);
  if (std::optional<TFrameExtents> frame = AskFrameExtents(window, kFrameAnswerMs)) {
    form->frame_ = *frame;
    form->frame_known_ = true;
    form->PlaceOnScreen();
  }
}

gboolean TForm::OnPropertyChanged(GtkWidget* window, GdkEventProperty* event, gpointer self) {
  auto* form = static_cast<TForm*>(self);
  if (form->frame_known_ || event->state != GDK_PROPERTY_NEW_VALUE ||
      event->atom != gdk_atom_intern_static_string("_NET_FRAME_EXTENTS")) {
    return FALSE;
  }
  if (std::optional<TFrameExtents> frame = PublishedFrameExtents(gtk_widget_get_window(window))) {
    form->frame_ = *frame;
    // Only the first placement: later the frame changes for reasons of the user's (maximising).
    form->frame_known_ = true;
    form->PlaceOnScreen();
  }
  return FALSE;
}

void TForm::Show() { gtk_widget_show(window_); }

void TForm::DoCreate() {
  if (OnCreate) OnCreate();
}

void TForm::PutChild(GtkWidget* child, int left, int top) {
  gtk_layout_put(GTK_LAYOUT(client_), child, left, top);
}

void TForm::MoveChild(GtkWidget* child, int left, int top) {
  gtk_layout_move(GTK_LAYOUT(client_), child, left, top);
}

void TForm::OnActiveChanged(GObject* window, GParamSpec*, gpointer self) {
  auto* form = static_cast<TForm*>(self);
  if (form->was_active_ || !gtk_window_is_active(GTK_WINDOW(window))) return;
  form->was_active_ = true;
  // The first enabled control in tab order, whatever GTK chose while showing.
  gtk_window_set_focus(GTK_WINDOW(window), nullptr);
  gtk_widget_child_focus(GTK_WIDGET(window), GTK_DIR_TAB_FORWARD);
}

gboolean TForm::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* form = static_cast<TForm*>(self);
  // Only the main form ends the loop; the shutdown itself destroys the window.
  if (form->application_.MainForm() == form) gtk_main_quit();
  return TRUE;
}
