/*
 * Tests TMemo's trailing blanks. A 160 px wide memo receives lines ending in 40 blanks, far wider
 * than it is. The tests check that those lines do not wrap and keep their height, and that Text
 * and a clipboard copy still contain every blank.
 */
#include "toolkit/memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gtk_test_util.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace {

class MemoForm : public TForm {
 public:
  explicit MemoForm(TApplication& application) : TForm(application, "MemoForm") {
    SetClientSize(300, 200);
    Memo.SetParent(*this);
    Memo.SetBounds(10, 10, 160, 180);
  }
  TMemo Memo{"Memo"};
};

class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override { form_ = application_.CreateForm<MemoForm>(); }
  // Shows the memo holding `lines` and lets it lay them out.
  void ShowLines(const std::vector<std::string>& lines) {
    form_->Memo.SetLines(lines);
    ShowAndActivate(form_->Window());
    // GtkTextView lays out its lines in the background, so the display-line and height checks wait
    // for that work first.
    Pump(200);
  }
  GtkTextView* View() const { return GTK_TEXT_VIEW(form_->Memo.TextView()); }
  GtkTextBuffer* Buffer() const { return gtk_text_view_get_buffer(View()); }

  // How many lines buffer line `line` takes on screen.
  int DisplayLinesOf(int line) const {
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_line(Buffer(), &iter, line);
    int count = 1;
    while (gtk_text_view_forward_display_line(View(), &iter) &&
           gtk_text_iter_get_line(&iter) == line && !gtk_text_iter_is_end(&iter)) {
      ++count;
    }
    return count;
  }
  // The y range spans all display lines of the buffer line, so a wrapped line would be taller.
  int HeightOf(int line) const {
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_line(Buffer(), &iter, line);
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(View(), &iter, &y, &height);
    return height;
  }

  TApplication application_;
  MemoForm* form_ = nullptr;
};

const std::string kBlanks(40, ' ');  // far wider than the memo

TEST_F(MemoTest, BlanksAtALineEndNeitherWrapItNorChangeItsHeight) {
  ShowLines(
      {" Eingabe Feld" + kBlanks, " Eingabe Feld", kBlanks, "x", "Eingabefelder sind editierbar"});
  EXPECT_EQ(DisplayLinesOf(0), 1) << "the words fit; the blanks after them hang";
  EXPECT_EQ(DisplayLinesOf(4), 2) << "words that do not fit still wrap";
  EXPECT_EQ(HeightOf(0), HeightOf(1)) << "a line with trailing blanks";
  // A line of blanks alone keeps its font, so it must be as tall as the one-letter line.
  EXPECT_EQ(HeightOf(2), HeightOf(3)) << "a line of blanks alone";
}

TEST_F(MemoTest, CopyAndTextKeepTheBlanksAtLineEnds) {
  ShowLines({" Eingabe Feld" + kBlanks, " Anpassung ", " "});
  const std::string expected = " Eingabe Feld" + kBlanks + "\n Anpassung \n ";
  EXPECT_EQ(form_->Memo.Text(), expected);
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(Buffer(), &start, &end);
  gtk_text_buffer_select_range(Buffer(), &start, &end);
  GtkClipboard* clipboard =
      gtk_widget_get_clipboard(form_->Memo.TextView(), GDK_SELECTION_CLIPBOARD);
  gtk_text_buffer_copy_clipboard(Buffer(), clipboard);
  // Runs the main loop until the clipboard answers, so the copied text is read back here.
  gchar* copied = gtk_clipboard_wait_for_text(clipboard);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied, expected);
  g_free(copied);
}

}  // namespace
