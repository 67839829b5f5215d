#pragma once

#include <cstdint>
#include <string>

#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgSections.h"

// The header variables the database keeps, and the handles that root the object graph.
struct DwgHeaderVars {
  bool complete = false;  // every field up to the root handles was read

  bool fillMode = true, qtextMode = false, mirrText = false, tileMode = true, psLtScale = true;
  bool limCheck = false, orthoMode = false, regenMode = true, splFrame = false, visRetain = true;
  int lunits = 2, luprec = 4, aunits = 0, auprec = 0, pdMode = 0, attMode = 1;
  int splineSegs = 8, splineType = 6, maxActVp = 64, isoLines = 4, textQlty = 50;
  double ltScale = 1.0, textSize = 2.5, traceWid = 1.0, filletRad = 0.0, thickness = 0.0;
  double angBase = 0.0, pdSize = 0.0, plineWid = 0.0, celtScale = 1.0, facetRes = 0.5;
  std::string menuName;
  std::int32_t tdCreateDay = 0, tdCreateMs = 0, tdUpdateDay = 0, tdUpdateMs = 0;
  int ceColor = 256;
  std::uint64_t handSeed = 0;
  std::uint64_t clayer = 0, textStyle = 0, celtype = 0, dimStyle = 0, cmlStyle = 0;

  DwgPoint3 psInsBase, psExtMin, psExtMax;
  DwgPoint2 psLimMin, psLimMax{12.0, 9.0};
  double psElevation = 0.0;
  DwgPoint3 insBase, extMin, extMax;
  DwgPoint2 limMin, limMax{12.0, 9.0};
  double elevation = 0.0;
  double dimScale = 1.0, dimAsz = 0.18, dimTxt = 0.18, dimGap = 0.09;

  // Root handles.
  std::uint64_t blockControl = 0, layerControl = 0, styleControl = 0, ltypeControl = 0;
  std::uint64_t viewControl = 0, ucsControl = 0, vportControl = 0, appidControl = 0;
  std::uint64_t dimstyleControl = 0, vpEntHdrControl = 0;
  std::uint64_t groupDict = 0, mlineStyleDict = 0, namedObjectsDict = 0;
  std::uint64_t layoutDict = 0, plotSettingsDict = 0, plotStyleDict = 0;
  std::uint64_t paperSpace = 0, modelSpace = 0, ltypeByLayer = 0, ltypeByBlock = 0, ltypeContinuous = 0;

  // R2000 flags word.
  int celweight = -1;
  bool lwDisplay = false, pstyleMode = true;
  int insUnits = 0;
  std::string hyperlinkBase, styleSheet;
};

extern const std::uint8_t kDwgHeaderSentinel[16];
extern const std::uint8_t kDwgHeaderEndSentinel[16];

// Reads the variables in order. A damaged or short section keeps what was read before the damage
// (complete stays false) and warns.
DwgHeaderVars dwgReadHeaderVars(const DwgSectionData& section, DwgVersion version, DwgWarnings& warnings);

// Lineweight of the DWG lineweight index (entity byte, layer bits): hundredths of a millimetre,
// or -1 ByLayer, -2 ByBlock, -3 Default.
int dwgLineweightFromIndex(int index);
