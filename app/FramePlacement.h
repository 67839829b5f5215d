#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The main window's size, place and maximized state, kept between runs in the settings.
void SaveFramePlacement(const QWidget& frame);
// Puts back what was saved; false (the window left as it is) when nothing usable is stored. A place
// on a screen that is no longer there is moved onto one that is.
bool RestoreFramePlacement(QWidget& frame);

// Room the window manager's frame takes around the window (title bar above, borders elsewhere),
// kept free when the window is fitted before it is shown.
inline constexpr QMargins kFrameDecoration{8, 32, 8, 8};
// The rectangle moved, and shrunk where it is larger, so that it lies inside the area.
QRect FitRectToArea(const QRect& rect, const QRect& area);
// Fits a window that is not maximized onto the available area of the screen it is on (the screen
// under its centre, else the nearest one), its frame included: the first window on a small
// screen, or a placement kept from a larger one, shows whole with its status bars.
void FitFrameToScreen(QWidget& frame);
