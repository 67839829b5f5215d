#pragma once

#include <map>
#include <string>

#include "kit/base/OdString.h"
#include "kit/db/OdCmColor.h"
#include "kit/db/OdDb.h"
#include "kit/ge/OdGePoint3d.h"

// The drawing's header variables that the kit interprets. Others read from a file are kept as
// text in `other` (name without '$' -> the first value as read).
struct OdDbHeaderVars {
  OdString acadVer = OdString("AC1032");  // $ACADVER as read (the file's version code)
  OdString dwgCodePage = OdString("ANSI_1252");
  int maintenanceVer = 0;
  int insUnits = 0;                           // 0 unitless, 1 inches, 4 millimetres, ...
  int measurement = 0;                        // 0 imperial, 1 metric
  bool tileMode = true;                       // TILEMODE: model space tab active
  OdGePoint2d limMin{0, 0}, limMax{12, 9};    // model space limits
  OdGePoint2d pLimMin{0, 0}, pLimMax{12, 9};  // paper space limits
  OdGePoint3d extMin{1e20, 1e20, 1e20}, extMax{-1e20, -1e20, -1e20};
  OdGePoint3d pExtMin{1e20, 1e20, 1e20}, pExtMax{-1e20, -1e20, -1e20};
  OdGePoint3d insBase, pInsBase;
  double ltScale = 1;      // LTSCALE
  double celtScale = 1;    // CELTSCALE
  bool psLtScale = true;   // PSLTSCALE
  bool lwDisplay = false;  // LWDISPLAY
  int pstyleMode = 1;      // PSTYLEMODE: 1 colour dependent (.ctb), 0 named (.stb)
  int pdMode = 0;          // PDMODE
  double pdSize = 0;       // PDSIZE
  bool fillMode = true;    // FILLMODE
  bool mirrText = false;   // MIRRTEXT
  int attMode = 1;         // ATTMODE: 0 none, 1 normal, 2 all
  double textSize = 2.5;   // TEXTSIZE
  OdString textStyle = OdString("Standard");
  OdString clayer = OdString("0");
  OdString dimStyle = OdString("Standard");
  OdCmColor cecolor;
  OdDb::LineWeight celweight = OdDb::kLnWtByLayer;
  int lunits = 2, luprec = 4, aunits = 0, auprec = 0;
  double angBase = 0;
  bool angDir = false;  // false counter-clockwise
  double dimScale = 1;
  int qtextMode = 0;
  int splineSegs = 8;
  int isoLines = 4;  // ISOLINES: lines drawn along each curved face of a solid
  // VISRETAIN: the drawing's records of its references' layers ("XREF|LAYER") hold their
  // visibility, colour and lineweight; otherwise the referenced drawings' own layers do.
  bool visRetain = true;
  double facetRes = 0.5;
  int pellipse = 0;
  OdDbHandle handSeed = 0;
  int dwgCodePageNumber() const;  // Windows code page of dwgCodePage (0 when unknown)
  std::map<std::string, std::string> other;
};
