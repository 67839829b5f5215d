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
};

// Whether the print goes through the bitmap device (the profile's choice, default yes).
bool PrintViaBitmapDevice();

// Plots the active layout as its plot settings say onto the printer's painter: the vector path
// straight into the painter, or the bitmap path in tiles. Returns false when no print device can
// be made (the caller shows its message). Kit errors of the view objects propagate.
bool PrintDrawing(QPainter& painter, DrawingPrintJob& job);
