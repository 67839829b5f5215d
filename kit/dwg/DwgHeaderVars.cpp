#include "kit/dwg/DwgHeaderVars.h"

#include "kit/base/OdError.h"
#include "kit/dwg/DwgWarnings.h"

const std::uint8_t kDwgHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                             0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const std::uint8_t kDwgHeaderEndSentinel[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                                0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};

int dwgLineweightFromIndex(int index) {
  static const int kTable[24] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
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
void readSpace(DwgBitReader& r, DwgBitReader& h, bool r2000, DwgPoint3& insBase, DwgPoint3& extMin, DwgPoint3& extMax,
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
  h.H();    // UCSNAME
  if (r2000) {
    h.H();                                // UCSORTHOREF
    r.BS();                               // UCSORTHOVIEW
    h.H();                                // UCSBASE
    for (int i = 0; i < 6; ++i) r.BD3();  // ortho origins
  }
}

// h reads the handles: the same stream as r up to 2004, a separate one from 2007.
void readAll(DwgBitReader& r, DwgBitReader& h, DwgHeaderVars& v) {
  const bool r2000 = r.r2000Plus();
  const DwgVersion ver = r.version();
  const bool r2004 = dwgIsR2004Plus(ver), r2007 = dwgIsR2007Plus(ver), r2010 = dwgIsR2010Plus(ver);
  if (dwgIsR2013Plus(ver)) r.BLL();  // REQUIREDVERSIONS
  skipBD(r, 4);
  for (int i = 0; i < 4; ++i) r.TV();
  r.BL();
  r.BL();
  if (!r2000) r.BS();
  if (!r2004) h.H();  // current viewport entity header
  skipBits(r, 2);     // DIMASO, DIMSHO
  if (!r2000) r.B();  // DIMSAV
  r.B();              // PLINEGEN
  v.orthoMode = r.B();
  v.regenMode = r.B();
  v.fillMode = r.B();
  v.qtextMode = r.B();
  v.psLtScale = r.B();
  v.limCheck = r.B();
  if (!r2000) r.B();  // BLIPMODE
  if (r2004) r.B();
  skipBits(r, 3);  // USRTIMER, SKPOLY, ANGDIR
  v.splFrame = r.B();
  if (!r2000) skipBits(r, 2);  // ATTREQ, ATTDIA
  v.mirrText = r.B();
  r.B();              // WORLDVIEW
  if (!r2000) r.B();  // WIREFRAME
  v.tileMode = r.B();
  r.B();               // PLIMCHECK
  v.visRetain = r.B();
  if (!r2000) r.B();   // DELOBJ
  skipBits(r, 2);      // DISPSILH, PELLIPSE
  r.BS();              // PROXYGRAPHICS
  if (!r2000) r.BS();  // DRAGMODE
  r.BS();              // TREEDEPTH
  v.lunits = r.BS();
  v.luprec = r.BS();
  v.aunits = r.BS();
  v.auprec = r.BS();
  if (!r2000) r.BS();  // OSMODE
  v.attMode = r.BS();
  if (!r2000) r.BS();  // COORDS
  v.pdMode = r.BS();
  if (!r2000) r.BS();  // PICKSTYLE
  if (r2004) {
    r.BL();
    r.BL();
    r.BL();
  }
  skipBS(r, 5);  // USERI1-5
  v.splineSegs = r.BS();
  skipBS(r, 5);  // SURFU, SURFV, SURFTYPE, SURFTAB1, SURFTAB2
  v.splineType = r.BS();
  skipBS(r, 3);  // SHADEDGE, SHADEDIF, UNITMODE
  v.maxActVp = r.BS();
  v.isoLines = r.BS();
  r.BS();  // CMLJUST
  v.textQlty = r.BS();
  v.ltScale = r.BD();
  v.textSize = r.BD();
  v.traceWid = r.BD();
  r.BD();  // SKETCHINC
  v.filletRad = r.BD();
  v.thickness = r.BD();
  v.angBase = r.BD();
  v.pdSize = r.BD();
  v.plineWid = r.BD();
  skipBD(r, 5);  // USERR1-5
  skipBD(r, 4);  // CHAMFERA-D
  v.facetRes = r.BD();
  r.BD();  // CMLSCALE
  v.celtScale = r.BD();
  if (!r2007) v.menuName = r.TV();
  v.tdCreateDay = r.BL();
  v.tdCreateMs = r.BL();
  v.tdUpdateDay = r.BL();
  v.tdUpdateMs = r.BL();
  if (r2004) {
    r.BL();
    r.BL();
    r.BL();
  }
  r.BL();
  r.BL();  // TDINDWG
  r.BL();
  r.BL();  // TDUSRTIMER
  v.ceColor = r.CMC();
  v.handSeed = r.H().value;  // in the data stream even when handles have their own
  v.clayer = h.H().value;
  v.textStyle = h.H().value;
  v.celtype = h.H().value;
  if (r2007) h.H();  // CMATERIAL
  v.dimStyle = h.H().value;
  v.cmlStyle = h.H().value;
  if (r2000) r.BD();  // PSVPSCALE
  readSpace(r, h, r2000, v.psInsBase, v.psExtMin, v.psExtMax, v.psLimMin, v.psLimMax, v.psElevation);
  readSpace(r, h, r2000, v.insBase, v.extMin, v.extMax, v.limMin, v.limMax, v.elevation);
  if (r2000) {
    r.TV();  // DIMPOST
    r.TV();  // DIMAPOST
  } else {
    skipBits(r, 11);                     // DIMTOL .. DIMSOXD
    r.RC();                              // DIMALTD
    r.RC();                              // DIMZIN
    skipBits(r, 2);                      // DIMSD1, DIMSD2
    r.RC();                              // DIMTOLJ
    r.RC();                              // DIMJUST
    r.RC();                              // DIMFIT
    r.B();                               // DIMUPT
    for (int i = 0; i < 4; ++i) r.RC();  // DIMTZIN, DIMALTZ, DIMALTTZ, DIMTAD
    skipBS(r, 6);                        // DIMUNIT .. DIMALTTD
    h.H();                               // DIMTXSTY
  }
  v.dimScale = r.BD();
  v.dimAsz = r.BD();
  skipBD(r, 7);  // DIMEXO .. DIMTM
  if (r2007) {
    skipBD(r, 2);  // DIMFXL, DIMJOGANG
    r.BS();        // DIMTFILL
    r.CMC();       // DIMTFILLCLR
  }
  if (r2000) {
    skipBits(r, 6);
    skipBS(r, 3);  // DIMTAD, DIMZIN, DIMAZIN
  }
  if (r2007) r.BS();  // DIMARCSYM
  v.dimTxt = r.BD();
  skipBD(r, 6);  // DIMCEN .. DIMTFAC
  v.dimGap = r.BD();
  if (!r2000) {
    for (int i = 0; i < 5; ++i) r.TV();  // DIMPOST .. DIMBLK2
  } else {
    r.BD();          // DIMALTRND
    r.B();           // DIMALT
    r.BS();          // DIMALTD
    skipBits(r, 4);  // DIMTOFL, DIMSAH, DIMTIX, DIMSOXD
  }
  r.CMC();
  r.CMC();
  r.CMC();
  if (r2000) {
    skipBS(r, 11);     // DIMADEC .. DIMJUST
    skipBits(r, 2);    // DIMSD1, DIMSD2
    skipBS(r, 4);      // DIMTOLJ, DIMTZIN, DIMALTZ, DIMALTTZ
    r.B();             // DIMUPT
    r.BS();            // DIMATFIT
    if (r2007) r.B();  // DIMFXLON
    if (r2010) {
      r.B();   // DIMTXTDIRECTION
      r.BD();  // DIMALTMZF
      r.TV();  // DIMALTMZS
      r.BD();  // DIMMZF
      r.TV();  // DIMMZS
    }
    for (int i = 0; i < 5; ++i) h.H();  // DIMTXSTY, DIMLDRBLK, DIMBLK, DIMBLK1, DIMBLK2
    if (r2007)
      for (int i = 0; i < 3; ++i) h.H();  // DIMLTYPE, DIMLTEX1, DIMLTEX2
    skipBS(r, 2);                         // DIMLWD, DIMLWE
  }
  v.blockControl = h.H().value;
  v.layerControl = h.H().value;
  v.styleControl = h.H().value;
  v.ltypeControl = h.H().value;
  v.viewControl = h.H().value;
  v.ucsControl = h.H().value;
  v.vportControl = h.H().value;
  v.appidControl = h.H().value;
  v.dimstyleControl = h.H().value;
  if (!r2004) v.vpEntHdrControl = h.H().value;
  v.groupDict = h.H().value;
  v.mlineStyleDict = h.H().value;
  v.namedObjectsDict = h.H().value;
  if (r2000) {
    r.BS();  // TSTACKALIGN
    r.BS();  // TSTACKSIZE
    v.hyperlinkBase = r.TV();
    v.styleSheet = r.TV();
    v.layoutDict = h.H().value;
    v.plotSettingsDict = h.H().value;
    v.plotStyleDict = h.H().value;
    if (r2004) {
      h.H();  // materials
      h.H();  // colours
    }
    if (r2007) h.H();  // visual styles
    if (dwgIsR2013Plus(ver)) h.H();
    const std::int32_t flags = r.BL();
    v.celweight = dwgLineweightFromIndex(flags & 0x1F);
    v.lwDisplay = (flags & 0x0200) == 0;
    v.pstyleMode = (flags & 0x2000) != 0;
    v.insUnits = r.BS();
    if (r.BS() == 3) h.H();  // CPSNID
    r.TV();                  // FINGERPRINTGUID
    r.TV();                  // VERSIONGUID
  }
  if (r2004) {
    for (int i = 0; i < 6; ++i) r.RC();  // SORTENTS .. HALOGAP
    skipBS(r, 2);                        // OBSCUREDCOLOR, INTERSECTIONCOLOR
    r.RC();                              // OBSCUREDLTYPE
    r.RC();                              // INTERSECTIONDISPLAY
    r.TV();                              // PROJECTNAME
  }
  v.paperSpace = h.H().value;
  v.modelSpace = h.H().value;
  v.ltypeByLayer = h.H().value;
  v.ltypeByBlock = h.H().value;
  v.ltypeContinuous = h.H().value;
  v.complete = true;
}

}  // namespace

DwgHeaderVars dwgReadHeaderVars(const DwgSectionData& section, DwgVersion version, DwgWarnings& warnings) {
  DwgHeaderVars v;
  DwgBitReader r(section.data, section.size, version);
  try {
    if (dwgIsR2007Plus(version)) {
      // The data, the strings at its end and the handles after it are three streams.
      const std::uint64_t bits = static_cast<std::uint32_t>(r.RL());
      const std::uint64_t end = bits;  // counted from the start of the payload
      if (end > static_cast<std::uint64_t>(section.size) * 8 || end < r.bitPos())
        throw OdError(eDwgObjectImproperlyRead, "header variables size outside the section");
      std::uint64_t strStart = 0, strEnd = 0;
      std::uint64_t dataEnd = end - 1;
      if (dwgLocateStringStream(section.data, section.size, 0, end, strStart, strEnd)) {
        r.setStringStream(std::make_shared<DwgBitReader>(section.data, section.size, strStart, strEnd, version));
        dataEnd = strStart;
      }
      DwgBitReader data(section.data, section.size, r.bitPos(), dataEnd, version);
      data.setStringStream(r.stringStream());
      DwgBitReader handles(section.data, section.size, end, static_cast<std::uint64_t>(section.size) * 8, version);
      readAll(data, handles, v);
    } else {
      readAll(r, r, v);
    }
  } catch (const OdError&) {
    warnings.warn("DWG: header variables section damaged; defaults used for the rest");
  }
  return v;
}
