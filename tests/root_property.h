// Root window properties that tests set as a window manager would, and put back afterwards.
#pragma once

#include <X11/Xlib.h>

#include <vector>

// Keeps a root window property as it was (value, type and format, or its absence) and puts it
// back when the test is done: the display may be someone's desktop.
class SavedRootProperty {
 public:
  explicit SavedRootProperty(const char* name);
  ~SavedRootProperty();
  SavedRootProperty(const SavedRootProperty&) = delete;
  SavedRootProperty& operator=(const SavedRootProperty&) = delete;

 private:
  Display* display_;
  Window root_;
  Atom atom_;
  Atom type_ = 0;  // None: the property was not set
  int format_ = 0;
  unsigned long count_ = 0;
  std::vector<unsigned char> bytes_;
};

// Publishes a work area on the default display's root window.
void SetWorkArea(long x, long y, long width, long height);
// Takes the work area away, as without a window manager.
void ClearWorkArea();
