// Tooltips for controls with a hint: shown 500 ms after the pointer rests, hidden again after
// 2500 ms plus 200 ms per character. GTK 2 has the show delay but no hide delay.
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
// How long the tooltip with `hint` stays up: 2500 ms + 200 ms per character.
int HintHideDelayMs(const std::string& hint);
