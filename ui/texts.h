// The window's fixed texts, exactly as the user sees them.
#pragma once

#include <string>
#include <vector>

// The window caption repeats this title and adds a suffix after three spaces; the two texts are
// separate constants, so changing one leaves the other as it is.
inline constexpr char kApplicationTitle[] = "Kestrova";
inline constexpr char kWindowCaption[] = "Kestrova   (V. 2024-11-11)";

inline constexpr char kStartCaption[] = "Start Befehl";
inline constexpr char kBefehlCaption[] = "Befehl:";
// Each preset command has a matching hint constant; this text starts with sudo, so it runs with
// root rights and may ask for a password in the terminal.
inline constexpr char kRefreshCommand[] = "sudo snap refresh";
inline constexpr char kBefehlHint[] = "auszuführender Befehl";
// The matching hint asks the user to replace the angle-bracket placeholder before running the
// command.
inline constexpr char kRemoveCommand[] = "sudo snap remove <Paketname>";
inline constexpr char kRemoveHint[] = "Befehl entfernt snap-Paket. (Paketname editieren).";
inline constexpr char kAbbruchCaption[] = "Ende / Abbruch";
inline constexpr char kAbbruchHint[] = "Ende/Abbruch Befehl im Terminal.";
inline constexpr char kFindCommand[] = "snap find <Paketname>";
inline constexpr char kFindHint[] =
    "Befehl sucht snap-Paket (Weglassen des Paketnamens zeigt Auswahl von Paketen an).";
inline constexpr char kInstallCommand[] = "sudo snap install <Paketname>";
inline constexpr char kInstallHint[] = "Befehl installiert snap-Paket (Paketname editieren!).";
inline constexpr char kListCommand[] = "snap list --all";
inline constexpr char kListHint[] = "Befehl zeigt installierte snap-Pakete an.";
inline constexpr char kChangesCommand[] = "snap changes";
inline constexpr char kChangesHint[] = "Befehl zeigt Liste der Systemänderungen an.";
// The shell expands the unquoted glob, so du lists each snap file on its own line with sizes from
// -h, whereas kPlatzGesamtCommand uses -s to sum the whole directory into one line.
inline constexpr char kPlatzCommand[] = "du -h /var/lib/snapd/snaps/*";
inline constexpr char kPlatzHint[] = "Befehl zeigt snap-Verzeichnisse mit Platzbedarf an.";
inline constexpr char kRefreshHint[] = "Befehl aktualisiert snap-Pakete.";
inline constexpr char kPlatzGesamtCommand[] = "du -sh /var/lib/snapd/snaps";
inline constexpr char kPlatzGesamtHint[] = "Befehl zeigt gesamten Platzbedarf an.";
// A raw string lets the inner double quotes and backslashes reach the shell as written. The
// pipeline lists every revision and keeps lines matching "disabled" or "deaktiviert", using grep's
// basic-regex alternation \|. For each kept line, awk builds a remove command from column 1 (the
// name) and column 3 (the revision) and runs it through system().
inline constexpr char kLoeschenCommand[] =
    R"(snap list --all | grep "disabled\|deaktiviert" | awk '{system("sudo snap remove " $1 " --revision " $3 "")}')";
inline constexpr char kLoeschenHint[] =
    "Befehl deinstalliert alle archivierte und inaktive Pakete (Wichtig: Kann sehr viel Platz "
    "freigeben!).";
// This preset has two placeholders to edit, and its hint names the command that shows the revision
// numbers.
inline constexpr char kRemoveNummerCommand[] =
    "sudo snap remove <Paketname> --revision <Rev.-Nr.>";
// A raw string here means the double quotes around the inner command need no escaping.
inline constexpr char kRemoveNummerHint[] =
    R"(Befehl entfernt snap-Paket nach Rev.-Nr. (Rev.-Nr. mit "snap list --all" ermitteln!))";
// This caption shows the store address, and kInternetCommand opens the same address through a
// fixed absolute program path, so the two texts repeat it independently.
inline constexpr char kInternetCaption[] =
    "Aufruf snapStore - InternetSeite: https://snapcraft.io/store";
inline constexpr char kInternetCommand[] = "/usr/bin/firefox https://snapcraft.io/store";
inline constexpr char kInternetHint[] = "Aufruf snap-Store mit Firefox.";

// What a screen reader calls the preset fields and the instructions (each field's hint, which it
// reads as the description, says more). The command field is called by its label.
inline constexpr char kRemoveName[] = "snap-Paket entfernen";
// These are the screen-reader names of the preset fields, in the same set as kRemoveName above.
inline constexpr char kFindName[] = "snap-Paket suchen";
inline constexpr char kInstallName[] = "snap-Paket installieren";
inline constexpr char kRemoveNummerName[] = "snap-Paket nach Rev.-Nr. entfernen";
// This name belongs to the block built from kAnleitungLines.
inline constexpr char kAnleitungName[] = "Anleitung";

// The instructions beside the commands, line by line (blanks at either end are part of them).
inline const std::vector<std::string> kAnleitungLines = {
    " Das Programm ist eine stark vereinfachte GUI",
    " der Befehle zum Aktualisieren von Snaps.",
    " Es ist selbsterklärend und intuitiv bedienbar.",
    " Alle Eingabefelder sind editierbar und damit ist eine individuelle ",
    " Anpassung der Befehle möglich (auch anderer Befehle). ",
    " Besondere Vorsicht ist bei der Abarbeitung von Befehlen ",
    " mit root-Rechten geboten!  Die Abarbeitung ist im ",
    " Terminal-Fenster sichtbar. Skript wird in /tmp angelegt.",
    " Beachte Statuszeile! Beachte längere Laufzeit! ",
    " Wichtig: .<xterm> und Firefox müssen installiert sein!",
    "              . Anwendung nur in debian oder debian-Derivaten! ",
    " ",
    " \"Es war unmöglich, der Narr wußte es nicht, ",
    "  er versuchte es und es glückte ihm.\"",
    "",
    " Kestrova, Lizenz GPL-3.0-or-later, 2026",
};

// Status messages.
inline constexpr char kStartupMessage[] =
    "Programm Kestrova gestartet. Die Voreinstellungen sind optimal!";
// This message is shown after a command is launched and tells the user how to pause or end it from
// the terminal window.
inline constexpr char kStartedMessage[] =
    "Befehl gestartet. Gedrückte Maustaste im Terminal-Fenster hält Befehl an! Click auf x im "
    "Terminal-Fenster beendet Befehl!   ><>";
inline constexpr char kAbortMessage[] = "Ende / Abbruch angefordert.";

// Notices.
inline constexpr char kNoCommandNotice[] = "Fehler: Kein Befehl eingegeben!";
inline constexpr char kScriptNotCreatedNotice[] =
    "Skript Kestrova.sh kann nicht anlegen werden! Bitte Verzeichnisse und Rechte prüfen!";
// After an insert into a field that holds at most `max_bytes` bytes was refused.
inline std::string TooLongNotice(long max_bytes) {
  // std::to_string writes the limit in decimal, so max_bytes 255 gives "(höchstens 255 Byte)". No
  // range check is made, so zero or a negative value is printed as given.
  return "Der Text ist zu lang für das Eingabefeld (höchstens " + std::to_string(max_bytes) +
         " Byte). Das Feld bleibt unverändert.";
}

// "Befehl "<text>" gewählt."
std::string SelectionMessage(const std::string& text);
