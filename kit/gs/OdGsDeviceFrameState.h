#pragma once

#include <set>
#include <vector>

#include <QRect>

#include "kit/gs/OdGsDevice.h"

// What a frame shows besides where its views' cameras and viewports lie: when only those moved,
// all by the same whole pixels (perspective views with their viewports alone), the previous
// frame's pixels are still right where they land.
struct OdGsDevice::PanState {
  struct View {
    OdGeMatrix3d matrix;  // world to device pixels
    QRect viewport;       // device pixels; a layout's viewports move with its sheet
    std::vector<OdGePoint2d> clip;
    bool border = false;
    ODCOLORREF borderColor = 0;
    int borderWidth = 0;
    std::vector<const GsDisplayList*> contents;
    std::set<std::int32_t> frozen;
    double lineweightScale = 0;
    bool sheet = false;
    OdGePoint3d sheetMin, sheetMax;
    ODCOLORREF sheetColor = 0;
    bool paper = false;
    ODCOLORREF paperColor = 0;
    // A perspective view's pixels move with its viewport only while its camera stays put.
    bool perspective = false;
    OdGeMatrix3d eye;              // world to eye
    double depths[3] = {0, 0, 0};  // camera distance, front and back clip (infinite when off)

    // Without `lists`, lists may have been swapped one for one (a finer or a coarser cut of the same
    // block: a stand-in shows the chords it was drawn with).
    bool sameBesidesPlace(const View& o, bool lists = true) const {
      return clip.size() == o.clip.size() && border == o.border && borderColor == o.borderColor &&
             borderWidth == o.borderWidth && (lists ? contents == o.contents : contents.size() == o.contents.size()) &&
             frozen == o.frozen && lineweightScale == o.lineweightScale && sheet == o.sheet && sheetMin == o.sheetMin &&
             sheetMax == o.sheetMax && sheetColor == o.sheetColor && paper == o.paper && paperColor == o.paperColor &&
             perspective == o.perspective;
    }
  };
  bool usable = false;
  OdGsDCRect rect;
  ODCOLORREF background = 0;
  std::vector<ODCOLORREF> palette;
  std::vector<View> views;

  bool sameBesidesPlace(const PanState& o, bool lists = true) const {
    if (!usable || !o.usable || !(rect == o.rect) || background != o.background || palette != o.palette ||
        views.size() != o.views.size())
      return false;
    for (std::size_t i = 0; i < views.size(); ++i)
      if (!views[i].sameBesidesPlace(o.views[i], lists)) return false;
    return true;
  }
};
