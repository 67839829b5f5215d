#pragma once

#include <functional>
#include <vector>

#include "kit/gs/OdGiRasterImage.h"
#include "kit/gs/OdGsDevice.h"

class QPainter;

// Renders one tile of a bitmap print device: the device is sized to the tile and its views are
// placed so that the tile shows its part of the whole output.
class CPrintTileRenderer {
public:
  CPrintTileRenderer(OdGsDevice* device, const OdGsDCRect& fullRect);
  void SetDevice(OdGsDevice* device, const OdGsDCRect& fullRect);
  // The part of the whole output inside the tile (a rectangle in the device coordinates of the
  // full rectangle), pixel for pixel as one rendering of the whole output shows it; null when the
  // tile is empty or too large.
  OdGiRasterImagePtr RenderTile(const OdGsDCRect& tile);
  void ReleaseDevice() { m_device.release(); }

private:
  OdGsDevicePtr m_device;
  OdGsDCRect m_full;
};

// Where the tiles of one output rectangle go: each tile rectangle (with its overlap) in the
// coordinates of the full rectangle, and the top-left corner on the page of the block it gives.
struct PrintTile {
  OdGsDCRect rect;
  long destX = 0, destY = 0;
};
struct PrintTilePlan {
  OdGsDCRect full;
  int nx = 0, ny = 0;
  long ox = 0, oy = 0;
  std::vector<PrintTile> tiles;  // column by column, rows inside
};
// The rectangle is (minimum x, maximum y, maximum x, minimum y) of a device rectangle; a rotated
// print gives it inverted in both axes, and its tiles then start at the other corner.
PrintTilePlan PlanPrintTiles(long left, long top, long right, long bottom, int cx, int cy);

// Renders the device's output rectangle in tiles of cx by cy pixels and copies them onto the page.
// Memory stays bounded by one tile, whatever the page size: each tile is handed to the painter and
// let go. Tiles outside `visible` (painter coordinates; null: all) are skipped. progress hears
// the fraction done after each tile and stops the page by returning false. Returns false when
// stopped.
bool PrintDeviceInTiles(QPainter& dc, long left, long top, long right, long bottom, OdGsDevice* device, int cx, int cy,
                        const std::function<bool(double)>& progress = {}, const QRect* visible = nullptr);
