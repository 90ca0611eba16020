#include "toolkit/memo.h"

TMemo::TMemo(const char* name)
    : TControl(gtk_frame_new(nullptr), name), view_(gtk_text_view_new()) {
  gtk_frame_set_shadow_type(GTK_FRAME(Widget()), GTK_SHADOW_ETCHED_IN);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), GTK_WRAP_WORD);
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), FALSE);
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(view_), FALSE);
  gtk_container_add(GTK_CONTAINER(Widget()), view_);
  gtk_widget_show(view_);
  EtchFrame();
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)), text.c_str(), -1);
}

std::string TMemo::Text() const {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  std::string result = text;
  g_free(text);
  return result;
}
