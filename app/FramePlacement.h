#pragma once

class QWidget;

// The main window's size, place and maximized state, kept between runs in the settings.
void SaveFramePlacement(const QWidget& frame);
// Puts back what was saved; false (the window left as it is) when nothing usable is stored. A place
// on a screen that is no longer there is moved onto one that is.
bool RestoreFramePlacement(QWidget& frame);
