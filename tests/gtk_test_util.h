// Helpers for tests that drive real GTK windows in this process.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

// Before the toolkit opens the display: GTK 3 takes input through XInput 2, which the simulated
// key and button events below (sent events, as GTK 2 reads them) never reach, so the tests have it
// read the core events, as GTK 2 does.
void PrepareSimulatedInput();

// Runs the main loop for `ms` milliseconds.
void Pump(int ms);
// Runs the main loop until `done` holds or `timeout_ms` has passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);
// Shows `window` and waits until it is mapped and active.
void ShowAndActivate(GtkWindow* window);

// The message dialog on screen, or null.
GtkWidget* FindMessageDialog();

// What a message box showed.
struct SeenDialog {
  bool found = false;
  std::string title;
  std::string text;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  std::vector<std::string> buttons;  // left to right
  std::string default_button;
  bool modal = false;
};
SeenDialog Describe(GtkWidget* dialog);

// Arms a timer that waits for the next message dialog, records it into `seen` and then runs
// `answer` on it (for example a response or a key press). Used before a call that runs the
// dialog's own loop.
void AnswerNextDialog(SeenDialog* seen, std::function<void(GtkWidget*)> answer);
// Removes the answers whose dialog never came, so that none outlives its test (a test that
// failed before its dialog appeared) to answer the next test's dialog or write into `seen`.
// Every test's end runs it.
void CancelPendingAnswers();
// Answers that respond with `response_id`, or press a key in the dialog.
std::function<void(GtkWidget*)> Respond(int response_id);
std::function<void(GtkWidget*)> PressKey(guint keyval);

// Sends a key press and release to the focused widget of `window`.
void SendKey(GtkWindow* window, guint keyval, GdkModifierType modifiers = GdkModifierType(0));
// A left click in the middle of `widget` through the X server.
void Click(GtkWidget* widget);

// The widget's position relative to `ancestor`.
GdkPoint PositionIn(GtkWidget* widget, GtkWidget* ancestor);
// The widget's top-left corner on the screen.
GdkPoint ScreenPosition(GtkWidget* widget);

// What differs between the toolkits, for the tests:
// A row whose children all get the same width, `spacing` pixels apart.
GtkWidget* NewEvenRow(int spacing);
// The primary monitor's area (the first monitor's when none is primary).
GdkRectangle PrimaryMonitorGeometry();
// Moves the pointer to (x, y) of the default screen, through the X server.
void WarpPointer(int x, int y);
// What the X server shows in the rectangle at (x, y) of the root window; the caller unrefs it.
GdkPixbuf* ScreenShot(int x, int y, int width, int height);
// The font the widget draws its text in; the caller frees it.
PangoFontDescription* FontOf(GtkWidget* widget);
