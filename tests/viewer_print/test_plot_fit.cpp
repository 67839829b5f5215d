#include <algorithm>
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
};

OdGsDCRect dc(long minX, long minY, long maxX, long maxY) {
  return OdGsDCRect(OdGsDCPoint{minX, minY}, OdGsDCPoint{maxX, maxY});
}

TEST(PlotFit, TableOfPlotTypesScalesRotationsAndMargins) {
  const Case cases[] = {
      {"display 1:1 sits on the bottom-left corner of the plot area",
       [](PlotFitInput&) {},
       {50, 50, 1850, 2850},
       {50, 2350, 1050, 2850},
       dc(50, 2850, 1050, 2350),
       {50, 50, 0},
       100,
       50},
      {"fit and centre: the smaller ratio, centred across the other way",
       [](PlotFitInput& in) { in.scaleToFit = in.centred = true; },
       {50, 50, 1850, 2850},
       {50, 1000, 1850, 1900},
       dc(50, 1900, 1850, 1000),
       {50, 50, 0},
       100,
       50},
      {"window about the world origin, scale 2, offset moves right and up",
       [](PlotFitInput& in) {
         in.plotType = 4;
         in.windowXMax = 40, in.windowYMax = 20;
         in.scale = 2;
         in.offsetX = 10, in.offsetY = 20;
       },
       {50, 50, 1850, 2850},
       {150, 2250, 950, 2650},
       dc(150, 2650, 950, 2250),
       {20, 10, 0},
       40 * 800 / 799.0,  // half a pixel more each side: lines on the window's edges print
       20 * 400 / 399.0},
      {"window about a view target far from the origin: the window is given about the target",
       [](PlotFitInput& in) {
         in.plotType = 4;
         in.view.viewTarget = OdGePoint3d(61666, -7108, 0);
         in.windowXMax = 40, in.windowYMax = 20;
         in.scale = 2;
       },
       {50, 50, 1850, 2850},
       {50, 2450, 850, 2850},
       dc(50, 2850, 850, 2450),
       {61686, -7098, 0},
       40 * 800 / 799.0,
       20 * 400 / 399.0},
      {"extents fitted",
       [](PlotFitInput& in) { in.plotType = 1, in.scaleToFit = true; },
       {50, 50, 1850, 2850},
       {50, 1950, 1850, 2850},
       dc(50, 2850, 1850, 1950),
       {50, 50, 0},
       100 * 1800 / 1799.0,
       50 * 900 / 899.0},
      {"limits of a plan view, clipped to the printable area",
       [](PlotFitInput& in) { in.plotType = 2, in.limMaxX = 200, in.limMaxY = 100; },
       {50, 50, 1850, 2850},
       {50, 1850, 2050, 2850},
       dc(50, 2850, 2050, 1850),
       {100, 50, 0},
       200 * 2000 / 1999.0,
       100 * 1000 / 999.0},
      {"layout ignores fit and centring and fills the area between the margins",
       [](PlotFitInput& in) {
         in.plotType = 5;
         in.scaleToFit = in.centred = true;
         in.offsetX = in.offsetY = 10;
       },
       {50, 50, 1850, 2850},
       {50, 50, 1850, 2850},
       dc(50, 2850, 1850, 50),
       {80, 130, 0},
       180,
       280},
      {"layout in inches works in inches",
       [](PlotFitInput& in) {
         in.plotType = 5;
         in.metric = false;
         in.offsetX = in.offsetY = 10;
       },
       {50, 50, 1850, 2850},
       {50, 50, 1850, 2850},
       dc(50, 2850, 1850, 50),
       {80 / 25.4, 130 / 25.4, 0},
       180 / 25.4,
       280 / 25.4},
      {"a preview page drawn at half size inside a clip box",
       [](PlotFitInput& in) {
         in.hasClipBox = true;
         in.clipBox = {10, 20, 960, 1470};
       },
       {35, 45, 935, 1445},
       {35, 1195, 535, 1445},
       dc(50, 2850, 1050, 2350),
       {50, 50, 0},
       100,
       50},
  };
  for (const Case& c : cases) {
    PlotFitInput in = baseInput();
    c.set(in);
    const PlotFitResult r = ComputePlotFit(in);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.printable, c.printable);
    EXPECT_EQ(r.plot, c.plot);
    EXPECT_EQ(r.deviceRect, c.device);
    EXPECT_EQ(r.quarterTurns, 0);
    EXPECT_NEAR(r.target.x, c.target.x, 1e-9);
    EXPECT_NEAR(r.target.y, c.target.y, 1e-9);
    EXPECT_NEAR(r.target.z, c.target.z, 1e-9);
    EXPECT_NEAR(r.position.z, r.target.z + 1, 1e-9);
    EXPECT_NEAR(r.fieldWidth, c.fieldWidth, 1e-9);
    EXPECT_NEAR(r.fieldHeight, c.fieldHeight, 1e-9);
  }
}

// A landscape plot (100 x 50) fitted and centred on the portrait page: the plot turns by its
// rotation, less the page's own turn against the paper, and lands wholly on the printable area,
// centred, as large as the page allows.
TEST(PlotFit, RotationsTurnThePlotOntoThePageInsideItsPrintableArea) {
  struct Turn {
    int rotation, pageTurn, quarters;
    double upX, upY;  // where the plot's up points on the page
  };
  for (const Turn& t : {Turn{0, 0, 0, 0, -1}, Turn{1, 0, 1, -1, 0}, Turn{2, 0, 2, 0, 1}, Turn{3, 0, 3, 1, 0},
                        Turn{1, 1, 0, 0, -1}, Turn{3, 1, 2, 0, 1}, Turn{0, 1, 3, 1, 0}}) {
    PlotFitInput in = baseInput();
    in.rotation = t.rotation;
    in.pageTurn = t.pageTurn;
    in.scaleToFit = in.centred = true;
    const PlotFitResult r = ComputePlotFit(in);
    SCOPED_TRACE(testing::Message() << "rotation " << t.rotation << ", page turn " << t.pageTurn);
    EXPECT_EQ(r.quarterTurns, t.quarters);
    const PlotAffine& a = r.pageFromFrame;
    EXPECT_NEAR(a.m21 * -1, t.upX, 1e-12);
    EXPECT_NEAR(a.m22 * -1, t.upY, 1e-12);
    const OdGsDCRect& d = r.deviceRect;
    const double x0 = a.mapX(double(d.min.x), double(d.min.y)), y0 = a.mapY(double(d.min.x), double(d.min.y));
    const double x1 = a.mapX(double(d.max.x), double(d.max.y)), y1 = a.mapY(double(d.max.x), double(d.max.y));
    const double left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1), bottom = std::max(y0, y1);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(right, 1900);
    EXPECT_LE(bottom, 2900);
    EXPECT_NEAR((left + right) / 2, 950, 1);
    EXPECT_NEAR((top + bottom) / 2, 1450, 1);
    EXPECT_NEAR(right - left, t.quarters % 2 ? 1400 : 1800, 1);
    EXPECT_NEAR(bottom - top, t.quarters % 2 ? 2800 : 900, 1);
  }
}

// A quarter turn: the frame is the page on its side; the paper's bottom margin is the frame's
// left, its right the frame's bottom, and the plot origin's x and y trade places.
TEST(PlotFit, AQuarterTurnTurnsMarginsAndOrigin) {
  PlotFitInput in = baseInput();
  in.rotation = 1;
  in.marginLeft = 10, in.marginRight = 20, in.marginTop = 30, in.marginBottom = 40;
  in.offsetX = 3, in.offsetY = 4;
  const PlotFitResult r = ComputePlotFit(in);
  EXPECT_EQ(r.frame.physicalWidth, 3000);
  EXPECT_EQ(r.frame.physicalHeight, 2000);
  EXPECT_EQ(r.frame.physicalOffsetX, 50);
  EXPECT_EQ(r.frame.printableWidth, 2900);
  EXPECT_EQ(r.deviceRect, dc(390, 1720, 1390, 1220));
  // The frame's printable corner is the page's bottom-left printable corner.
  EXPECT_NEAR(r.pageFromFrame.mapX(0, 0), 0, 1e-9);
  EXPECT_NEAR(r.pageFromFrame.mapY(0, 0), 2900, 1e-9);
}

// A printer that cannot print to the sheet's edges: a fit plot keeps off all four strips, even
// when the layout's margins are smaller.
TEST(PlotFit, AFitPlotKeepsOffEveryUnprintableStrip) {
  PlotFitInput in = baseInput();
  in.printer.printableWidth = 1700;   // 5 mm left, 25 mm right
  in.printer.printableHeight = 2700;  // 5 mm top, 25 mm bottom
  in.marginLeft = in.marginRight = in.marginTop = in.marginBottom = 0;
  in.scaleToFit = true;
  const PlotFitResult r = ComputePlotFit(in);
  EXPECT_EQ(r.deviceRect, dc(0, 2700, 1700, 1850));
  EXPECT_EQ(r.clip, (PlotRect{0, 1850, 1700, 2700}));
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
