// Tooltips for controls with a hint: shown 500 ms after the pointer rests, also when it comes
// straight from another control, in the system's tooltip colours, and hidden again after 2500 ms
// plus 200 ms per character. GTK 2 has the show delay but no hide delay; GTK 3 has neither (its
// delays are fixed, 60 ms in browse mode), so there the toolkit shows a tooltip window of its own.
#pragma once

#include <gtk/gtk.h>

#include <string>

inline constexpr int kHintShowDelayMs = 500;

// Sets the show delay for every tooltip, also when the pointer moves straight from one control
// to the next (GTK's browse mode would show it after 60 ms).
void ConfigureTooltips();
// Gives `widget` the tooltip `hint`; an empty hint removes it.
void InstallHint(GtkWidget* widget, const std::string& hint);
// The hint installed on `widget`, "" when it has none.
std::string HintText(GtkWidget* widget);
// Whether a tooltip comes up over `widget`: it has a non-empty hint and tooltips are on for it.
bool ShowsHint(GtkWidget* widget);
// Calls `observer(event, data)` with every event the process takes from the display, before the
// toolkit handles it (tooltip tests time the show delay from the last pointer motion). One
// observer at a time; null ends it.
void ObserveEvents(GdkEventFunc observer, gpointer data);
// How long the tooltip with `hint` stays up: 2500 ms + 200 ms per character.
int HintHideDelayMs(const std::string& hint);
