#include "kit/dwg/DwgHeaderVars.h"

#include "kit/base/OdError.h"
#include "kit/dwg/DwgWarnings.h"

const std::uint8_t kDwgHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                             0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const std::uint8_t kDwgHeaderEndSentinel[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                                0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};

int dwgLineweightFromIndex(int index) {
  static const int kTable[24] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50,
                                 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (index >= 0 && index < 24) return kTable[index];
  if (index == 29) return -1;
  if (index == 30) return -2;
  return -3;
}

namespace {

void skipBits(DwgBitReader& r, int n) {
  for (int i = 0; i < n; ++i) r.B();
}
void skipBS(DwgBitReader& r, int n) {
  for (int i = 0; i < n; ++i) r.BS();
}
void skipBD(DwgBitReader& r, int n) {
  for (int i = 0; i < n; ++i) r.BD();
}

// One space's (paper or model) UCS and extents block.
void readSpace(DwgBitReader& r, bool r2000, DwgPoint3& insBase, DwgPoint3& extMin, DwgPoint3& extMax,
               DwgPoint2& limMin, DwgPoint2& limMax, double& elevation) {
  insBase = r.BD3();
  extMin = r.BD3();
  extMax = r.BD3();
  limMin = r.RD2();
  limMax = r.RD2();
  elevation = r.BD();
  r.BD3();  // UCSORG
  r.BD3();  // UCSXDIR
  r.BD3();  // UCSYDIR
  r.H();    // UCSNAME
  if (r2000) {
    r.H();   // UCSORTHOREF
    r.BS();  // UCSORTHOVIEW
    r.H();   // UCSBASE
    for (int i = 0; i < 6; ++i) r.BD3();  // ortho origins
  }
}

void readAll(DwgBitReader& r, DwgHeaderVars& v) {
  const bool r2000 = r.r2000Plus();
  skipBD(r, 4);
  for (int i = 0; i < 4; ++i) r.TV();
  r.BL();
  r.BL();
  if (!r2000) r.BS();
  r.H();                 // current viewport entity header
  skipBits(r, 2);        // DIMASO, DIMSHO
  if (!r2000) r.B();     // DIMSAV
  r.B();                 // PLINEGEN
  v.orthoMode = r.B();
  v.regenMode = r.B();
  v.fillMode = r.B();
  v.qtextMode = r.B();
  v.psLtScale = r.B();
  v.limCheck = r.B();
  if (!r2000) r.B();     // BLIPMODE
  skipBits(r, 3);        // USRTIMER, SKPOLY, ANGDIR
  v.splFrame = r.B();
  if (!r2000) skipBits(r, 2);  // ATTREQ, ATTDIA
  v.mirrText = r.B();
  r.B();                 // WORLDVIEW
  if (!r2000) r.B();     // WIREFRAME
  v.tileMode = r.B();
  skipBits(r, 2);        // PLIMCHECK, VISRETAIN
  if (!r2000) r.B();     // DELOBJ
  skipBits(r, 2);        // DISPSILH, PELLIPSE
  r.BS();                // PROXYGRAPHICS
  if (!r2000) r.BS();    // DRAGMODE
  r.BS();                // TREEDEPTH
  v.lunits = r.BS();
  v.luprec = r.BS();
  v.aunits = r.BS();
  v.auprec = r.BS();
  if (!r2000) r.BS();    // OSMODE
  v.attMode = r.BS();
  if (!r2000) r.BS();    // COORDS
  v.pdMode = r.BS();
  if (!r2000) r.BS();    // PICKSTYLE
  skipBS(r, 5);          // USERI1-5
  v.splineSegs = r.BS();
  skipBS(r, 5);          // SURFU, SURFV, SURFTYPE, SURFTAB1, SURFTAB2
  v.splineType = r.BS();
  skipBS(r, 3);          // SHADEDGE, SHADEDIF, UNITMODE
  v.maxActVp = r.BS();
  v.isoLines = r.BS();
  r.BS();                // CMLJUST
  v.textQlty = r.BS();
  v.ltScale = r.BD();
  v.textSize = r.BD();
  v.traceWid = r.BD();
  r.BD();                // SKETCHINC
  v.filletRad = r.BD();
  v.thickness = r.BD();
  v.angBase = r.BD();
  v.pdSize = r.BD();
  v.plineWid = r.BD();
  skipBD(r, 5);          // USERR1-5
  skipBD(r, 4);          // CHAMFERA-D
  v.facetRes = r.BD();
  r.BD();                // CMLSCALE
  v.celtScale = r.BD();
  v.menuName = r.TV();
  v.tdCreateDay = r.BL();
  v.tdCreateMs = r.BL();
  v.tdUpdateDay = r.BL();
  v.tdUpdateMs = r.BL();
  skipBS(r, 0);
  r.BL();
  r.BL();  // TDINDWG
  r.BL();
  r.BL();  // TDUSRTIMER
  v.ceColor = r.CMC();
  v.handSeed = r.H().value;
  v.clayer = r.H().value;
  v.textStyle = r.H().value;
  v.celtype = r.H().value;
  v.dimStyle = r.H().value;
  v.cmlStyle = r.H().value;
  if (r2000) r.BD();  // PSVPSCALE
  readSpace(r, r2000, v.psInsBase, v.psExtMin, v.psExtMax, v.psLimMin, v.psLimMax, v.psElevation);
  readSpace(r, r2000, v.insBase, v.extMin, v.extMax, v.limMin, v.limMax, v.elevation);
  if (r2000) {
    r.TV();  // DIMPOST
    r.TV();  // DIMAPOST
  } else {
    skipBits(r, 11);  // DIMTOL .. DIMSOXD
    r.RC();           // DIMALTD
    r.RC();           // DIMZIN
    skipBits(r, 2);   // DIMSD1, DIMSD2
    r.RC();           // DIMTOLJ
    r.RC();           // DIMJUST
    r.RC();           // DIMFIT
    r.B();            // DIMUPT
    for (int i = 0; i < 4; ++i) r.RC();  // DIMTZIN, DIMALTZ, DIMALTTZ, DIMTAD
    skipBS(r, 6);     // DIMUNIT .. DIMALTTD
    r.H();            // DIMTXSTY
  }
  v.dimScale = r.BD();
  v.dimAsz = r.BD();
  skipBD(r, 7);  // DIMEXO .. DIMTM
  if (r2000) {
    skipBits(r, 6);
    skipBS(r, 3);  // DIMTAD, DIMZIN, DIMAZIN
  }
  v.dimTxt = r.BD();
  skipBD(r, 6);  // DIMCEN .. DIMTFAC
  v.dimGap = r.BD();
  if (!r2000) {
    for (int i = 0; i < 5; ++i) r.TV();  // DIMPOST .. DIMBLK2
  } else {
    r.BD();   // DIMALTRND
    r.B();    // DIMALT
    r.BS();   // DIMALTD
    skipBits(r, 4);  // DIMTOFL, DIMSAH, DIMTIX, DIMSOXD
  }
  r.CMC();
  r.CMC();
  r.CMC();
  if (r2000) {
    skipBS(r, 11);   // DIMADEC .. DIMJUST
    skipBits(r, 2);  // DIMSD1, DIMSD2
    skipBS(r, 4);    // DIMTOLJ, DIMTZIN, DIMALTZ, DIMALTTZ
    r.B();           // DIMUPT
    r.BS();          // DIMATFIT
    for (int i = 0; i < 5; ++i) r.H();  // DIMTXSTY, DIMLDRBLK, DIMBLK, DIMBLK1, DIMBLK2
    skipBS(r, 2);    // DIMLWD, DIMLWE
  }
  v.blockControl = r.H().value;
  v.layerControl = r.H().value;
  v.styleControl = r.H().value;
  v.ltypeControl = r.H().value;
  v.viewControl = r.H().value;
  v.ucsControl = r.H().value;
  v.vportControl = r.H().value;
  v.appidControl = r.H().value;
  v.dimstyleControl = r.H().value;
  v.vpEntHdrControl = r.H().value;
  v.groupDict = r.H().value;
  v.mlineStyleDict = r.H().value;
  v.namedObjectsDict = r.H().value;
  if (r2000) {
    r.BS();  // TSTACKALIGN
    r.BS();  // TSTACKSIZE
    v.hyperlinkBase = r.TV();
    v.styleSheet = r.TV();
    v.layoutDict = r.H().value;
    v.plotSettingsDict = r.H().value;
    v.plotStyleDict = r.H().value;
    const std::int32_t flags = r.BL();
    v.celweight = dwgLineweightFromIndex(flags & 0x1F);
    v.lwDisplay = (flags & 0x0200) == 0;
    v.pstyleMode = (flags & 0x2000) != 0;
    v.insUnits = r.BS();
    if (r.BS() == 3) r.H();  // CPSNID
    r.TV();  // FINGERPRINTGUID
    r.TV();  // VERSIONGUID
  }
  v.paperSpace = r.H().value;
  v.modelSpace = r.H().value;
  v.ltypeByLayer = r.H().value;
  v.ltypeByBlock = r.H().value;
  v.ltypeContinuous = r.H().value;
  v.complete = true;
}

}  // namespace

DwgHeaderVars dwgReadHeaderVars(const DwgSectionData& section, DwgVersion version, DwgWarnings& warnings) {
  DwgHeaderVars v;
  DwgBitReader r(section.data, section.size, version);
  try {
    readAll(r, v);
  } catch (const OdError&) {
    warnings.warn("DWG: header variables section damaged; defaults used for the rest");
  }
  return v;
}
