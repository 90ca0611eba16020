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
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
  gtk_text_buffer_set_text(buffer, text.c_str(), -1);
  HangTrailingBlanks(buffer);
}

// Pango 1.50 lets the blanks at the end of a paragraph hang past the wrap width; Pango 1.56 counts
// them, so a line that fits only without them wraps its last word. Drawn at one pixel, a blank's
// advance rounds to nothing: the blanks stay in the text, for selection and copy, but take no
// room. (Invisible text would wrap the same, but a copy leaves hidden text out.) A line of blanks
// alone keeps its size, since its only run sets the line's height.
void TMemo::HangTrailingBlanks(GtkTextBuffer* buffer) {
  GtkTextTag* tag = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), kHangingTag);
  if (tag == nullptr) {
    PangoFontDescription* tiny = pango_font_description_new();
    pango_font_description_set_absolute_size(tiny, PANGO_SCALE);
    tag = gtk_text_buffer_create_tag(buffer, kHangingTag, "font-desc", tiny, nullptr);
    pango_font_description_free(tiny);
  }
  for (int line = 0; line < gtk_text_buffer_get_line_count(buffer); ++line) {
    GtkTextIter end;
    gtk_text_buffer_get_iter_at_line(buffer, &end, line);
    if (!gtk_text_iter_ends_line(&end)) gtk_text_iter_forward_to_line_end(&end);
    GtkTextIter start = end;
    while (!gtk_text_iter_starts_line(&start)) {
      GtkTextIter before = start;
      gtk_text_iter_backward_char(&before);
      if (gtk_text_iter_get_char(&before) != ' ') break;
      start = before;
    }
    if (!gtk_text_iter_starts_line(&start)) gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
  }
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
