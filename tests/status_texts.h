// The window's status messages written out as the user reads them, so that a test compares with
// the text on screen, never with the program's own constants.
#pragma once

namespace expected {

inline constexpr char kStartupStatus[] =
    "Programm Kestrova gestartet. Die Voreinstellungen sind optimal!";
inline constexpr char kStartedStatus[] =
    "Befehl gestartet. Gedrückte Maustaste im Terminal-Fenster hält Befehl an! Click auf x im "
    "Terminal-Fenster beendet Befehl!   ><>";
inline constexpr char kAbortStatus[] = "Ende / Abbruch angefordert.";

}  // namespace expected
