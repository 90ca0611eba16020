#include "toolkit/message_box.h"

#include <gtk/gtk.h>

#include <optional>

#include "toolkit/screen.h"

#if GTK_CHECK_VERSION(3, 0, 0)
#include "toolkit/message_icon_gtk3.h"
#endif

namespace {

constexpr int kAbortResponse = 1;
// As for the main window: a manager that answers does so in a few milliseconds.
constexpr int kFrameAnswerMs = 500;

GtkWindow* ActiveWindow() {
  GtkWindow* active = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* it = toplevels; it != nullptr; it = it->next) {
    if (gtk_window_is_active(GTK_WINDOW(it->data))) active = GTK_WINDOW(it->data);
  }
  g_list_free(toplevels);
  return active;
}

// Realized, the box is not yet mapped: its frame is centred on the screen before it shows. (GTK's
// own centring centres the client area, on the monitor under the pointer.)
void PlaceBox(GtkWidget* box, gpointer) {
  const TFrameExtents frame = AskFrameExtents(box, kFrameAnswerMs).value_or(TFrameExtents{});
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(box), &width, &height);
  const GdkPoint at = CentredOnScreen(gtk_widget_get_screen(box), width + frame.left + frame.right,
                                      height + frame.top + frame.bottom);
  gtk_window_move(GTK_WINDOW(box), at.x, at.y);
}

GtkWidget* NewBox(GtkMessageType type, GtkButtonsType buttons, const std::string& title,
                  const std::string& text) {
  // The text goes in as an argument, never as the format: it is shown as it stands.
  GtkWidget* box =
      gtk_message_dialog_new(ActiveWindow(), GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
#if GTK_CHECK_VERSION(3, 0, 0)
  // GTK 3 shows no icon of the message's type by itself any more.
  GdkPixbuf* picture = NewMessageIcon(type);
  GtkWidget* icon = gtk_image_new_from_pixbuf(picture);
  g_object_unref(picture);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(icon);
  // Setting an image makes it a message of no type; it is still one of its own type.
  g_object_set(box, "message-type", type, nullptr);
#endif
  g_signal_connect_after(box, "realize", G_CALLBACK(PlaceBox), nullptr);
  return box;
}

int RunBox(GtkWidget* box) {
  gtk_widget_show_all(box);
  int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return response;
}

void ShowInformation(const std::string& title, const std::string& text) {
  GtkWidget* box = NewBox(GTK_MESSAGE_INFO, GTK_BUTTONS_OK, title, text);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  RunBox(box);
}

}  // namespace

void ShowNotice(const std::string& text) { ShowInformation("", text); }

void ShowTitledNotice(const std::string& text) { ShowInformation("Information", text); }

TErrorChoice ShowErrorBox(const std::string& title, const std::string& text) {
  GtkWidget* box = NewBox(GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, title, text);
  gtk_dialog_add_button(GTK_DIALOG(box), "Abort", kAbortResponse);
  gtk_dialog_add_button(GTK_DIALOG(box), "OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  return RunBox(box) == kAbortResponse ? TErrorChoice::kAbort : TErrorChoice::kOk;
}

std::string ErrorBoxText(const std::string& message) {
  std::string text = message;
  if (!text.empty() && text.back() != '.') text += '.';
  return text +
         "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
}
