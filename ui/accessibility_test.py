#!/usr/bin/env python3
"""Reads the Kestrova window through AT-SPI, as a screen reader does.

Usage: accessibility_test.py KESTROVA FAKE_TERMINAL GTK_MAJOR

Starts the program on the display in DISPLAY with the accessibility bridge loaded, on a session
bus and an accessibility bus of this test's own, with a stand-in xterm first in PATH. Then checks
the name, description and role of every control, the label relation of the command field, that
each new status message is announced (object:announcement, the event a screen reader speaks for
an object that has no focus) and becomes the status bar's name, and that buttons pressed and text
typed through AT-SPI fill the command field. Prints the tree and one line per check; exits 0
only when every check passed.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

SCRIPT_PATH = "/tmp/Kestrova.sh"
STARTUP = "Programm Kestrova gestartet. Die Voreinstellungen sind optimal!"
STARTED = (
    "Befehl gestartet. Gedrückte Maustaste im Terminal-Fenster hält Befehl an! Click auf x im "
    "Terminal-Fenster beendet Befehl!   ><>"
)
ABORTED = "Ende / Abbruch angefordert."
LOESCHEN = (
    'snap list --all | grep "disabled\\|deaktiviert" | awk \'{system("sudo snap remove " $1 '
    '" --revision " $3 "")}\''
)
INTERNET = "Aufruf snapStore - InternetSeite: https://snapcraft.io/store"

# Every object a screen reader can land on or read, in the window's order: role, name,
# description. The status bar is named by the message it shows.
EXPECTED_CONTROLS = [
    ("push button", "Start Befehl", "Start Befehl"),
    ("label", "Befehl:", ""),
    ("text", "Befehl:", "auszuführender Befehl"),
    ("text", "snap-Paket entfernen", "Befehl entfernt snap-Paket. (Paketname editieren)."),
    ("push button", "Ende / Abbruch", "Ende/Abbruch Befehl im Terminal."),
    ("text", "Anleitung", ""),
    ("text", "snap-Paket suchen",
     "Befehl sucht snap-Paket (Weglassen des Paketnamens zeigt Auswahl von Paketen an)."),
    ("text", "snap-Paket installieren", "Befehl installiert snap-Paket (Paketname editieren!)."),
    ("push button", "snap list --all", "Befehl zeigt installierte snap-Pakete an."),
    ("push button", "snap changes", "Befehl zeigt Liste der Systemänderungen an."),
    ("push button", "du -h /var/lib/snapd/snaps/*",
     "Befehl zeigt snap-Verzeichnisse mit Platzbedarf an."),
    ("push button", "sudo snap refresh", "Befehl aktualisiert snap-Pakete."),
    ("push button", "du -sh /var/lib/snapd/snaps", "Befehl zeigt gesamten Platzbedarf an."),
    ("push button", LOESCHEN,
     "Befehl deinstalliert alle archivierte und inaktive Pakete (Wichtig: Kann sehr viel Platz "
     "freigeben!)."),
    ("text", "snap-Paket nach Rev.-Nr. entfernen",
     'Befehl entfernt snap-Paket nach Rev.-Nr. (Rev.-Nr. mit "snap list --all" ermitteln!)'),
    ("push button", INTERNET, "Aufruf snap-Store mit Firefox."),
    ("status bar", STARTUP, ""),
]
CONTROL_ROLES = {role for role, _, _ in EXPECTED_CONTROLS}
# Roles that only group others; a screen reader passes over them while they have no name.
CONTAINER_ROLES = {"filler", "panel", "layered pane", "viewport", "scroll pane"}

TIMEOUT_S = 20


class Results:
    def __init__(self):
        self.failed = 0
        self.passed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"PASS {what}")
        else:
            self.failed += 1
            print(f"FAIL {what}" + (f": {detail}" if detail else ""))
        sys.stdout.flush()
        return ok


def pump_until(condition, timeout=TIMEOUT_S):
    """Runs the main loop (which delivers AT-SPI events) until condition() holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    return condition()


def walk(accessible, depth=0, into_status_bar=True):
    yield accessible, depth
    if not into_status_bar and accessible.get_role() == Atspi.Role.STATUS_BAR:
        return  # the label inside shows the status bar's own text
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1, into_status_bar)


def role_name(accessible):
    # AT-SPI 2.46 calls a push button "push button", later releases "button": the role is the same.
    if accessible.get_role() == Atspi.Role.PUSH_BUTTON:
        return "push button"
    return accessible.get_role_name()


def describe(accessible):
    return (role_name(accessible), accessible.get_name() or "",
            accessible.get_description() or "")


def same(a, b):
    # libatspi keeps one object per remote object, so the same object means the same control.
    return a is not None and a == b


def relation_targets(accessible, relation_type):
    targets = []
    for relation in accessible.get_relation_set():
        if relation.get_relation_type() == relation_type:
            targets += [relation.get_target(i) for i in range(relation.get_n_targets())]
    return targets


def start_session_bus(tmp):
    """A session bus of the test's own. Services it starts see no DISPLAY, so that the
    accessibility bus launcher does not publish its address on the X server, which other tests
    share."""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["GSETTINGS_BACKEND"] = "memory"
    env["XDG_RUNTIME_DIR"] = tmp
    log = open(os.path.join(tmp, "dbus.log"), "w")
    daemon = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
        stdout=subprocess.PIPE, stderr=log, env=env, text=True)
    address = daemon.stdout.readline().strip()
    if not address:
        raise RuntimeError("dbus-daemon did not start: " + open(log.name).read())
    return daemon, address


def accessibility_bus_address(session_address):
    connection = Gio.DBusConnection.new_for_address_sync(
        session_address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    reply = connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                 None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 30000,
                                 None)
    connection.close_sync(None)
    return reply.unpack()[0]


class SavedScript:
    """Puts back what stood at the shared script path (nothing, or a file and its mode)."""

    def __init__(self):
        self.saved = None
        if os.path.isfile(SCRIPT_PATH) and not os.path.islink(SCRIPT_PATH):
            with open(SCRIPT_PATH, "rb") as f:
                self.saved = (f.read(), os.stat(SCRIPT_PATH).st_mode & 0o7777)

    def restore(self):
        if os.path.lexists(SCRIPT_PATH):
            os.remove(SCRIPT_PATH)
        if self.saved is not None:
            with open(SCRIPT_PATH, "wb") as f:
                f.write(self.saved[0])
            os.chmod(SCRIPT_PATH, self.saved[1])


def find_frame(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            frame = app.get_child_at_index(j)
            if frame is not None and frame.get_role() == Atspi.Role.FRAME:
                return frame
    return None


def controls_of(frame):
    return [obj for obj, _ in walk(frame, into_status_bar=False)
            if role_name(obj) in CONTROL_ROLES]


def print_listing(frame):
    print("AT-SPI tree (role | name | description):")
    for obj, depth in walk(frame):
        role, name, description = describe(obj)
        print(f"  {'  ' * depth}{role} | {name} | {description}")


def run_checks(results, frame, fake_dir, announcements):
    controls = controls_of(frame)
    listed = [describe(obj) for obj in controls]
    results.check(len(listed) == len(EXPECTED_CONTROLS),
                  f"{len(EXPECTED_CONTROLS)} controls are listed", f"found {len(listed)}")
    for expected, found in zip(EXPECTED_CONTROLS, listed):
        results.check(found == expected, f"{expected[0]} '{expected[1][:40]}' is named and "
                      "described", f"found {found}")
    unnamed = [describe(obj) for obj, _ in walk(frame)
               if not obj.get_name() and role_name(obj) not in CONTAINER_ROLES]
    results.check(not unnamed, "no object but plain containers is without a name", str(unnamed))

    def by_name(role, name):
        found = [obj for obj in controls if obj.get_role() == role and obj.get_name() == name]
        if len(found) != 1:
            raise LookupError(f"{len(found)} objects of role {role.value_nick} named {name!r}")
        return found[0]

    try:
        label = by_name(Atspi.Role.LABEL, "Befehl:")
        command = by_name(Atspi.Role.TEXT, "Befehl:")
        status_bar = by_name(Atspi.Role.STATUS_BAR, STARTUP)
    except LookupError as error:
        results.check(False, "the label, the command field and the status bar are found",
                      str(error))
        return
    label_for = relation_targets(label, Atspi.RelationType.LABEL_FOR)
    results.check(len(label_for) == 1 and same(label_for[0], command),
                  "'Befehl:' is the label for the command field")
    labelled_by = relation_targets(command, Atspi.RelationType.LABELLED_BY)
    results.check(len(labelled_by) == 1 and same(labelled_by[0], label),
                  "the command field is labelled by 'Befehl:'")

    def press(name):
        return lambda: Atspi.Action.do_action(by_name(Atspi.Role.PUSH_BUTTON, name), 0)

    def type_into(name, text):
        return lambda: Atspi.EditableText.set_text_contents(by_name(Atspi.Role.TEXT, name), text)

    terminal_pid_file = os.path.join(fake_dir, "xterm.pid")

    def terminal_running():
        # The stand-in writes its pid first and "started" last.
        if not os.path.exists(os.path.join(fake_dir, "xterm.started")):
            return False
        pid = int(open(terminal_pid_file).read())
        return os.path.exists(f"/proc/{pid}") and \
            open(f"/proc/{pid}/stat").read().split()[2] != "Z"

    # What the user does, the message a screen reader then speaks, the command field after it,
    # and what else must then hold.
    cases = [
        ("press 'snap list --all'", press("snap list --all"),
         'Befehl "snap list --all" gewählt.', "snap list --all", None),
        ("press the store button", press(INTERNET), f'Befehl "{INTERNET}" gewählt.',
         "/usr/bin/firefox https://snapcraft.io/store", None),
        ("type into 'snap-Paket installieren'",
         type_into("snap-Paket installieren", "sudo snap install hällo"),
         'Befehl "sudo snap install hällo" gewählt.', "sudo snap install hällo", None),
        ("press 'Start Befehl'", press("Start Befehl"), STARTED, "sudo snap install hällo",
         ("the terminal runs", terminal_running)),
        ("press 'Ende / Abbruch'", press("Ende / Abbruch"), ABORTED, "sudo snap install hällo",
         ("the terminal has ended", lambda: not terminal_running())),
    ]
    for what, act, message, command_text, after in cases:
        announcements.clear()
        try:
            act()
        except LookupError as error:
            results.check(False, what, str(error))
            continue
        heard = pump_until(lambda: [a for a in announcements if a[1] == message])
        results.check(heard and same(heard[0][0], status_bar),
                      f"{what}: the status bar announces '{message[:50]}'",
                      f"heard {announcements}")
        # The bridge sends what one change emits at once; a second one would be spoken twice.
        results.check([text for _, text in announcements] == [message],
                      f"{what}: announced once", f"heard {announcements}")
        results.check(status_bar.get_name() == message,
                      f"{what}: the status bar is named by the message",
                      f"name {status_bar.get_name()!r}")
        text = Atspi.Text.get_text(command, 0, -1)
        results.check(text == command_text, f"{what}: the command field reads '{command_text}'",
                      f"reads {text!r}")
        if after is not None:
            results.check(pump_until(after[1]), f"{what}: {after[0]}")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    kestrova, fake_terminal = (os.path.abspath(p) for p in sys.argv[1:3])
    gtk_major = sys.argv[3]
    results = Results()
    tmp = tempfile.mkdtemp(prefix="kestrova-a11y-")
    saved = SavedScript()
    daemon = program = None
    try:
        daemon, session_address = start_session_bus(tmp)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session_address
        # Named outright, for this test and the program alike, so that no other bus is taken.
        os.environ["AT_SPI_BUS_ADDRESS"] = accessibility_bus_address(session_address)
        Atspi.init()

        announcements = []

        def heard(event):
            announcements.append((event.source, event.any_data))

        listener = Atspi.EventListener.new(heard)
        # Registered before the program starts, which then learns at once that someone listens.
        listener.register("object:announcement")

        fake_dir = os.path.join(tmp, "bin")
        os.mkdir(fake_dir)
        os.symlink(fake_terminal, os.path.join(fake_dir, "xterm"))
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)
        env["PATH"] = fake_dir + ":" + env.get("PATH", "/usr/bin:/bin")
        if gtk_major == "2":
            env["GTK_MODULES"] = "gail:atk-bridge"
        program = subprocess.Popen([kestrova], env=env)

        frame = pump_until(lambda: find_frame(program.pid))
        ready = frame is not None and pump_until(
            lambda: any(obj.get_role() == Atspi.Role.STATUS_BAR for obj in controls_of(frame)))
        if results.check(bool(ready), "the window shows up on the accessibility bus"):
            print_listing(frame)
            run_checks(results, frame, fake_dir, announcements)
    finally:
        if program is not None:
            program.terminate()
            program.wait(timeout=30)
        pid_file = os.path.join(tmp, "bin", "xterm.pid")
        if os.path.exists(pid_file):
            try:
                os.kill(int(open(pid_file).read()), signal.SIGKILL)
            except (ProcessLookupError, ValueError):
                pass
        if daemon is not None:
            daemon.terminate()
            daemon.wait(timeout=30)
        saved.restore()
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"accessibility: {results.passed} passed, {results.failed} failed")
    return 0 if results.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
