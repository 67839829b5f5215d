#pragma once

#include <functional>

#include "kit/db/OdDbDatabase.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsDevice.h"

class OdDbLayout;
class QPainter;
class QPrinter;

// One print (or preview page) of a drawing's active layout: what the drawing view hands over.
struct DrawingPrintJob {
  OdDbDatabase* db = nullptr;
  OdGiContextForDbDatabase* context = nullptr;
  OdGsDevice* screenDevice = nullptr;      // its first view is the view on screen
  OdGsDevicePtr* printerDevice = nullptr;  // made by the first print, kept for the later ones
  QPrinter* printer = nullptr;
  bool preview = false;
  // The layout to print; null: the active one (what the drawing view shows).
  OdDbObjectId layoutId;
  // -1: the profile decides between the vector and the bitmap path; 0 vector; 1 bitmap.
  int bitmapPath = -1;
  // Loads the layout's plot style table into the context (layout null: the active layout).
  std::function<void(const OdDbLayout* layout, bool force)> preparePlotStyles;
  // Between pieces of a long page: the fraction done; false stops the page there.
  std::function<bool(double fraction)> progress;
  // Set when progress stopped the page before its end.
  bool stopped = false;
};

// Whether the print goes through the bitmap device (the profile's choice, default yes).
bool PrintViaBitmapDevice();

// Plots the active layout as its plot settings say onto the printer's painter: the vector path
// straight into the painter, or the bitmap path in tiles. The painter's coordinates are the
// printer's device pixels; when it scales them (a preview shows the page at its own size) the
// plot is drawn at the painter's resolution, and only where the painter's device can show it.
// Returns false when no print device can be made (the caller shows its message). Kit errors of
// the view objects propagate.
bool PrintDrawing(QPainter& painter, DrawingPrintJob& job);
