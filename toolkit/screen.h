// Where windows may be placed.
#pragma once

#include <gtk/gtk.h>

#include <optional>

// The primary monitor's area, less what the desktop reserves (_NET_WORKAREA) when a window
// manager publishes it.
GdkRectangle PrimaryWorkArea(GdkScreen* screen);

// Where the top-left corner of a frame of `width` x `height` goes: centred on the primary
// monitor, then moved inside the work area; a frame larger than the work area keeps its top-left
// corner inside it.
GdkPoint CentredOnScreen(GdkScreen* screen, int width, int height);

// How far a window manager's frame reaches beyond a window's client area on each side.
struct TFrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const TFrameExtents&) const = default;
};

// The frame the window manager has published for `window` (_NET_FRAME_EXTENTS), if it has.
std::optional<TFrameExtents> PublishedFrameExtents(GdkWindow* window);

// Asks the window manager which frame it will give the realized, not yet mapped toplevel
// `window`, and waits at most `timeout_ms` for the answer; nothing without a manager that answers
// such a question beforehand, or when it did not answer in time. Runs no main loop.
std::optional<TFrameExtents> AskFrameExtents(GtkWidget* window, int timeout_ms);
