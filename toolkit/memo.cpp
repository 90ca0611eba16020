#include "toolkit/memo.h"

#include <limits>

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

// Pango 1.50 lets the last blank of a paragraph hang past the wrap width and counts any before
// it; Pango 1.56 counts them all, so a line that fits only without them wraps its last word.
// Asked of the Pango at hand, not of its version number: "x x" and one or two blanks, at a width
// that holds all but half a blank.
int TMemo::HangingBlanks(GtkWidget* widget) {
  static const int hanging = [widget] {
    // The widget's own font, so that the question loads no font the window would not.
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, "x x");
    int words = 0, with_blank = 0;
    pango_layout_get_size(layout, &words, nullptr);
    pango_layout_set_text(layout, "x x ", -1);
    pango_layout_get_size(layout, &with_blank, nullptr);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_width(layout, (words + with_blank) / 2);
    int count = 0;
    for (const char* text : {"x x ", "x x  "}) {
      pango_layout_set_text(layout, text, -1);
      if (pango_layout_get_line_count(layout) > 1) break;
      ++count;
    }
    g_object_unref(layout);
    return count == 2 ? std::numeric_limits<int>::max() : count;
  }();
  return hanging;
}

// The blanks at a line's end that Pango would count are drawn at one pixel, where a blank's
// advance rounds to nothing: they stay in the text, for selection and copy, but take no room.
// (Invisible text would wrap the same, but a copy leaves hidden text out.) A line of blanks alone
// keeps its size, since its only run sets the line's height. Blanks that hang by themselves keep
// their font: a font of a new size costs some 8 million instructions at start-up.
void TMemo::HangTrailingBlanks(GtkTextBuffer* buffer) {
  const int hanging = HangingBlanks(view_);
  GtkTextTag* tag = nullptr;
  for (int line = 0; line < gtk_text_buffer_get_line_count(buffer); ++line) {
    GtkTextIter end;
    gtk_text_buffer_get_iter_at_line(buffer, &end, line);
    if (!gtk_text_iter_ends_line(&end)) gtk_text_iter_forward_to_line_end(&end);
    GtkTextIter start = end;
    int blanks = 0;
    while (!gtk_text_iter_starts_line(&start)) {
      GtkTextIter before = start;
      gtk_text_iter_backward_char(&before);
      if (gtk_text_iter_get_char(&before) != ' ') break;
      start = before;
      ++blanks;
    }
    if (gtk_text_iter_starts_line(&start) || blanks <= hanging) continue;
    GtkTextIter counted_end = start;
    gtk_text_iter_forward_chars(&counted_end, blanks - hanging);
    if (tag == nullptr) tag = HangingTag(buffer);
    gtk_text_buffer_apply_tag(buffer, tag, &start, &counted_end);
  }
}

GtkTextTag* TMemo::HangingTag(GtkTextBuffer* buffer) {
  GtkTextTag* tag = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), kHangingTag);
  if (tag != nullptr) return tag;
  PangoFontDescription* tiny = pango_font_description_new();
  pango_font_description_set_absolute_size(tiny, PANGO_SCALE);
  tag = gtk_text_buffer_create_tag(buffer, kHangingTag, "font-desc", tiny, nullptr);
  pango_font_description_free(tiny);
  return tag;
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
