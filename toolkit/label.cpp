/*
 * Builds a GtkLabel-backed control whose caption is plain text and which is tied to another
 * control for assistive technology.
 */
#include "toolkit/label.h"

TLabel::TLabel(const char* name) : TControl(gtk_label_new(""), name) {
#if GTK_CHECK_VERSION(3, 16, 0)
  // Both alignments at 0 put the text in the top-left corner of whatever size the label is given.
  gtk_label_set_xalign(GTK_LABEL(Widget()), 0.0f);
  gtk_label_set_yalign(GTK_LABEL(Widget()), 0.0f);
#else
  gtk_misc_set_alignment(GTK_MISC(Widget()), 0.0f, 0.0f);
#endif
}


void TLabel::SetCaption(const std::string& caption) {
  gtk_label_set_text(GTK_LABEL(Widget()), caption.c_str());
}

std::string TLabel::Caption() const { return gtk_label_get_text(GTK_LABEL(Widget())); }

void TLabel::SetLabelFor(TControl& control) {
  // Explicit relations: a mnemonic widget would give them too, but also a mnemonic's behaviour.
  atk_object_add_relationship(Accessible(), ATK_RELATION_LABEL_FOR, control.Accessible());
  // Both directions are added so that either object leads a screen reader to the other.
  atk_object_add_relationship(control.Accessible(), ATK_RELATION_LABELLED_BY, Accessible());
}
