// The program's modal message boxes. Each is centred, belongs to the active window when there is
// one, shows its text literally and blocks until dismissed.
#pragma once

#include <cstdint>
#include <string>

// Information icon, empty title, one OK button (the default).
void ShowNotice(const std::string& text);
// The same with the title "Information".
void ShowTitledNotice(const std::string& text);

enum class TErrorChoice : std::uint8_t { kOk, kAbort };
// Error icon, the given title, Abort and OK with OK the default. Escape and the close button
// count as OK.
TErrorChoice ShowErrorBox(const std::string& title, const std::string& text);

// The error box's text for an error's message.
std::string ErrorBoxText(const std::string& message);
