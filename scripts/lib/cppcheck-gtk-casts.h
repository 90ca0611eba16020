// Read by cppcheck only (scripts/check-static.sh), before each source: GTK's instance cast and
// type-check macros as what they are to C++, a reinterpret_cast whose type GTK checks at run
// time, in place of the plain C casts of cppcheck's gtk.cfg. Only the ones this program uses; a
// new one that cppcheck reports as a dangerous cast belongs here.
#define _G_TYPE_CIC(ip, gt, ct) (reinterpret_cast<ct*>(ip))
#define _G_TYPE_CIT(ip, gt) (g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(ip), gt))
#define G_OBJECT(obj) (reinterpret_cast<GObject*>(obj))
#define GTK_BOX(obj) (reinterpret_cast<GtkBox*>(obj))
#define GTK_BUTTON(obj) (reinterpret_cast<GtkButton*>(obj))
#define GTK_CONTAINER(obj) (reinterpret_cast<GtkContainer*>(obj))
#define GTK_DIALOG(obj) (reinterpret_cast<GtkDialog*>(obj))
#define GTK_ENTRY(obj) (reinterpret_cast<GtkEntry*>(obj))
#define GTK_LABEL(obj) (reinterpret_cast<GtkLabel*>(obj))
#define GTK_MISC(obj) (reinterpret_cast<GtkMisc*>(obj))
#define GTK_TEXT_VIEW(obj) (reinterpret_cast<GtkTextView*>(obj))
#define GTK_WIDGET(widget) (reinterpret_cast<GtkWidget*>(widget))
#define GTK_WINDOW(obj) (reinterpret_cast<GtkWindow*>(obj))
