#include <functional>

#include <gtest/gtest.h>

#include "viewer/print/PlotFit.h"

namespace {

// A sheet of 200 x 300 mm at 10 pixels per millimetre with a 5 mm unprintable edge.
PlotFitInput baseInput() {
  PlotFitInput in;
  in.printer.physicalWidth = 2000;
  in.printer.physicalHeight = 3000;
  in.printer.physicalOffsetX = 50;
  in.printer.physicalOffsetY = 50;
  in.printer.printableWidth = 1900;
  in.printer.printableHeight = 2900;
  in.printer.pixelsPerInchX = in.printer.pixelsPerInchY = 254;
  in.marginLeft = in.marginRight = in.marginTop = in.marginBottom = 10;
  in.scale = 1;
  // A plan view centred on (50, 50), 100 wide and 50 high; its extents are what it shows.
  in.view.target = OdGePoint3d(50, 50, 0);
  in.view.fieldWidth = 100;
  in.view.fieldHeight = 50;
  in.view.eyeToWorld = OdGeMatrix3d::translation(OdGeVector3d(50, 50, 0));
  in.view.worldToEye = in.view.eyeToWorld.inverse();
  in.view.hasExtents = true;
  in.view.extents = OdGeExtents3d(OdGePoint3d(-50, -25, 0), OdGePoint3d(50, 25, 0));
  return in;
}

struct Case {
  const char* name;
  std::function<void(PlotFitInput&)> set;
  PlotRect printable, plot;
  OdGsDCRect device;
  OdGePoint3d target;
  double fieldWidth, fieldHeight;
  bool rotated;
};

OdGsDCRect dc(long minX, long minY, long maxX, long maxY) { return OdGsDCRect(OdGsDCPoint{minX, minY}, OdGsDCPoint{maxX, maxY}); }

TEST(PlotFit, TableOfPlotTypesScalesRotationsAndMargins) {
  const Case cases[] = {
      {"display 1:1 sits on the bottom-left corner of the plot area", [](PlotFitInput&) {},
       {50, 50, 1850, 2850}, {50, 2350, 1050, 2850}, dc(50, 2850, 1050, 2350), {50, 50, 0}, 100, 50, false},
      {"fit and centre: the smaller ratio, centred across the other way",
       [](PlotFitInput& in) { in.scaleToFit = in.centred = true; },
       {50, 50, 1850, 2850}, {50, 1000, 1850, 1900}, dc(50, 1900, 1850, 1000), {50, 50, 0}, 100, 50, false},
      {"window about the world origin, scale 2, offset moves right and up",
       [](PlotFitInput& in) {
         in.plotType = 4;
         in.windowXMax = 40, in.windowYMax = 20;
         in.scale = 2;
         in.offsetX = 10, in.offsetY = 20;
       },
       {50, 50, 1850, 2850}, {150, 2250, 950, 2650}, dc(150, 2650, 950, 2250), {20, 10, 0}, 40, 20, false},
      {"extents fitted", [](PlotFitInput& in) { in.plotType = 1, in.scaleToFit = true; },
       {50, 50, 1850, 2850}, {50, 1950, 1850, 2850}, dc(50, 2850, 1850, 1950), {50, 50, 0}, 100, 50, false},
      {"limits of a plan view, clipped to the printable area",
       [](PlotFitInput& in) { in.plotType = 2, in.limMaxX = 200, in.limMaxY = 100; },
       {50, 50, 1850, 2850}, {50, 1850, 2050, 2850}, dc(50, 2850, 2050, 1850), {100, 50, 0}, 200, 100, false},
      {"printing rotation 1 turns margins and offset and anchors top-right, inverted",
       [](PlotFitInput& in) {
         in.rotation = 1;
         in.marginLeft = 10, in.marginRight = 20, in.marginTop = 30, in.marginBottom = 40;
         in.offsetX = 3, in.offsetY = 4;
       },
       {350, 50, 1650, 2750}, {610, 80, 1610, 580}, dc(1610, 80, 610, 580), {50, 50, 0}, 100, 50, true},
      {"a printer turning landscape by 270 prints rotation 1 as 3",
       [](PlotFitInput& in) {
         in.rotation = 1;
         in.printerLandscapeAngle = 270;
         in.marginLeft = 10, in.marginRight = 20, in.marginTop = 30, in.marginBottom = 40;
         in.offsetX = 3, in.offsetY = 4;
       },
       {350, 150, 1650, 2850}, {390, 2320, 1390, 2820}, dc(390, 2820, 1390, 2320), {50, 50, 0}, 100, 50, false},
      {"preview of rotation 2 swaps both margin pairs and is not inverted",
       [](PlotFitInput& in) {
         in.preview = true;
         in.rotation = 2;
         in.marginLeft = 10, in.marginRight = 20, in.marginTop = 30, in.marginBottom = 40;
         in.offsetX = 3, in.offsetY = 4;
       },
       {150, 350, 1850, 2650}, {180, 2110, 1180, 2610}, dc(180, 2610, 1180, 2110), {50, 50, 0}, 100, 50, false},
      {"printing rotation 2 swaps left and right only and inverts both axes",
       [](PlotFitInput& in) {
         in.rotation = 2;
         in.marginLeft = 10, in.marginRight = 20, in.marginTop = 30, in.marginBottom = 40;
         in.offsetX = 3, in.offsetY = 4;
       },
       {150, 250, 1850, 2550}, {820, 290, 1820, 790}, dc(1820, 290, 820, 790), {50, 50, 0}, 100, 50, true},
      {"layout ignores fit and centring and fills the area between the margins",
       [](PlotFitInput& in) {
         in.plotType = 5;
         in.scaleToFit = in.centred = true;
         in.offsetX = in.offsetY = 10;
       },
       {50, 50, 1850, 2850}, {50, 50, 1850, 2850}, dc(50, 2850, 1850, 50), {80, 130, 0}, 180, 280, false},
      {"layout in inches works in inches",
       [](PlotFitInput& in) {
         in.plotType = 5;
         in.metric = false;
         in.offsetX = in.offsetY = 10;
       },
       {50, 50, 1850, 2850}, {50, 50, 1850, 2850}, dc(50, 2850, 1850, 50), {80 / 25.4, 130 / 25.4, 0}, 180 / 25.4,
       280 / 25.4, false},
      {"a preview page drawn at half size inside a clip box",
       [](PlotFitInput& in) {
         in.preview = true;
         in.hasClipBox = true;
         in.clipBox = {10, 20, 960, 1470};
       },
       {35, 45, 935, 1445}, {35, 1195, 535, 1445}, dc(50, 2850, 1050, 2350), {50, 50, 0}, 100, 50, false},
  };
  for (const Case& c : cases) {
    PlotFitInput in = baseInput();
    c.set(in);
    const PlotFitResult r = ComputePlotFit(in);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.printable, c.printable);
    EXPECT_EQ(r.plot, c.plot);
    EXPECT_EQ(r.deviceRect, c.device);
    EXPECT_EQ(r.rotated, c.rotated);
    EXPECT_NEAR(r.target.x, c.target.x, 1e-9);
    EXPECT_NEAR(r.target.y, c.target.y, 1e-9);
    EXPECT_NEAR(r.target.z, c.target.z, 1e-9);
    EXPECT_NEAR(r.position.z, r.target.z + 1, 1e-9);
    EXPECT_NEAR(r.fieldWidth, c.fieldWidth, 1e-9);
    EXPECT_NEAR(r.fieldHeight, c.fieldHeight, 1e-9);
  }
}

TEST(PlotFit, ClipIsThePlotInsideThePrintableArea) {
  PlotFitInput in = baseInput();
  in.plotType = 2, in.limMaxX = 200, in.limMaxY = 100;
  EXPECT_EQ(ComputePlotFit(in).clip, (PlotRect{50, 1850, 1850, 2850}));
}

TEST(PlotFit, DegenerateInputGivesFiniteResults) {
  PlotFitInput in = baseInput();
  in.plotType = 4;  // an empty window
  in.scaleToFit = true;
  in.printer = PrinterMetrics{};
  in.scale = 0;
  const PlotFitResult r = ComputePlotFit(in);
  EXPECT_GT(r.fieldWidth, 0);
  EXPECT_GT(r.fieldHeight, 0);
  EXPECT_EQ(PlotTrunc(1e300), 1000000000L);
  EXPECT_EQ(PlotTrunc(-2.7), -2L);
  EXPECT_EQ(PlotTrunc(std::nan("")), 0L);
}

}  // namespace
