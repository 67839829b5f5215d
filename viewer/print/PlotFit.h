#pragma once

#include "kit/ge/OdGeExtents3d.h"
#include "kit/ge/OdGeMatrix3d.h"
#include "kit/gs/OdGsView.h"

// The arithmetic of fitting a layout's plot onto a printer page: margins, rotation, plot area,
// printable rectangle, the view to plot and the device rectangle. Pure functions of numbers, so
// that printing and preview share them and tests check them by table.

// What the printer reports, in device pixels (and pixels per inch).
struct PrinterMetrics {
  double physicalWidth = 0, physicalHeight = 0;
  double physicalOffsetX = 0, physicalOffsetY = 0;
  double printableWidth = 0, printableHeight = 0;
  double pixelsPerInchX = 0, pixelsPerInchY = 0;
  double kx() const { return pixelsPerInchX / 25.4; }
  double ky() const { return pixelsPerInchY / 25.4; }
  // The unprintable strip at the bottom of the sheet.
  double bottomStrip() const { return physicalHeight - printableHeight - physicalOffsetY; }
};

// An integer rectangle in device pixels (y downwards, as the printer's painter has it).
struct PlotRect {
  long left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const PlotRect&, const PlotRect&) = default;
};

// The view object the plot starts from, read through its view protocol.
struct PlotViewData {
  OdGePoint3d target;  // the view's centre
  // The view's own target, the origin of its display coordinates, in which a plot window is given
  // (the centre lies beside it when the view was panned).
  OdGePoint3d viewTarget;
  OdGeVector3d direction{0, 0, 1}, upVector{0, 1, 0};
  double fieldWidth = 1, fieldHeight = 1;
  bool perspective = false;
  OdGeMatrix3d eyeToWorld, worldToEye;
  bool hasExtents = false;
  OdGeExtents3d extents;  // eye coordinates
};

// The plot settings of the layout, by role (margins and offsets in millimetres).
struct PlotFitInput {
  PrinterMetrics printer;
  // Quarter turns of the printer's page against the layout's paper (1: a landscape page for a
  // portrait paper, or the other way round); the plot is turned back by them.
  int pageTurn = 0;
  // Bounding box of the output's clip region, when it has one (a preview's page on screen).
  bool hasClipBox = false;
  PlotRect clipBox;

  bool scaleToFit = false, centred = false, metric = true;
  double offsetX = 0, offsetY = 0;
  double imageOriginX = 0, imageOriginY = 0;
  double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  int plotType = 0;  // 0 display, 1 extents, 2 limits, 3 view, 4 window, 5 layout
  int rotation = 0;  // quarter turns of the plot on the paper, counter-clockwise
  double scale = 1;  // standard scale value or numerator / denominator
  double windowXMin = 0, windowYMin = 0, windowXMax = 0, windowYMax = 0;
  double limMinX = 0, limMinY = 0, limMaxX = 0, limMaxY = 0;
  PlotViewData view;
};

// An affine map of painter coordinates: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct PlotAffine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  double mapX(double x, double y) const { return m11 * x + m21 * y + dx; }
  double mapY(double x, double y) const { return m12 * x + m22 * y + dy; }
};

// The plot is worked out on the page turned so that the plot stands upright on it (the plot
// frame); every rectangle of the result is in the frame's painter coordinates, and pageFromFrame
// maps them onto the printer's page.
struct PlotFitResult {
  int quarterTurns = 0;  // counter-clockwise turns of the plot on the printer's page
  PlotAffine pageFromFrame;
  PrinterMetrics frame;               // the printer's page as the frame sees it
  double L = 0, R = 0, T = 0, B = 0;  // the plot area, millimetres from the printable origin
  double offsetX = 0, offsetY = 0, scale = 1;
  double xs = 1, ys = 1;
  PlotRect printable;  // P
  PlotRect plot;       // Q
  PlotRect clip;       // P and Q intersected
  // The graphics view to set.
  OdGePoint3d target, position;
  OdGeVector3d upVector;
  double fieldWidth = 1, fieldHeight = 1;
  bool perspective = false;
  OdGsDCRect deviceRect;
};

PlotFitResult ComputePlotFit(const PlotFitInput& in);

// The quarter turns of the printer's page against a paper of the given size (millimetres; zero
// when unknown): 1 when one is landscape and the other portrait.
int PlotPageTurn(const PrinterMetrics& page, double paperWidth, double paperHeight);

// Truncation toward zero, bounded so that absurd values never overflow.
long PlotTrunc(double v);
