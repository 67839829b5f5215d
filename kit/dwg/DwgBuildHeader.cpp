// The header variables of the database, and the names it keeps of current records.
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dwg/DwgDatabaseBuilder.h"

namespace {

OdGePoint3d pt(const DwgPoint3& p) { return OdGePoint3d(p.x, p.y, p.z); }
OdGePoint2d pt(const DwgPoint2& p) { return OdGePoint2d(p.x, p.y); }

}  // namespace

// Copies the file's header variables into the database header, which must already exist.
void DwgDatabaseBuilder::buildHeader() {
  const DwgHeaderVars& v = m_file.vars();
  OdDbHeaderVars& h = m_db->header();
  h.acadVer = OdString(m_file.header().versionText);
  h.maintenanceVer = m_file.header().maintenanceVersion;
  const int cp = m_file.header().windowsCodePage;
  // A code page of 0 becomes ANSI_1252; 1251 would give ANSI_1251.
  h.dwgCodePage = cp != 0 ? OdString::format("ANSI_%d", cp) : OdString("ANSI_1252");
  m_db->setOriginalFileVersion(h.acadVer);
  h.insUnits = v.insUnits;
  h.tileMode = v.tileMode;
  h.visRetain = v.visRetain;
  h.limMin = pt(v.limMin);
  h.limMax = pt(v.limMax);
  h.pLimMin = pt(v.psLimMin);
  h.pLimMax = pt(v.psLimMax);
  h.extMin = pt(v.extMin);
  h.extMax = pt(v.extMax);
  h.pExtMin = pt(v.psExtMin);
  h.pExtMax = pt(v.psExtMax);
  h.insBase = pt(v.insBase);
  h.pInsBase = pt(v.psInsBase);
  h.ltScale = v.ltScale;
  h.celtScale = v.celtScale;
  h.psLtScale = v.psLtScale;
  h.lwDisplay = v.lwDisplay;
  h.pstyleMode = v.pstyleMode ? 1 : 0;
  h.pdMode = v.pdMode;
  h.pdSize = v.pdSize;
  h.fillMode = v.fillMode;
  h.mirrText = v.mirrText;
  h.attMode = v.attMode;
  h.textSize = v.textSize;
  // An out-of-range current colour falls back to 256 (ByLayer).
  h.cecolor = OdCmColor::fromIndex(v.ceColor >= 0 && v.ceColor <= 257 ? v.ceColor : 256);
  h.celweight = static_cast<OdDb::LineWeight>(v.celweight);
  h.lunits = v.lunits;
  h.luprec = v.luprec;
  h.aunits = v.aunits;
  h.auprec = v.auprec;
  h.angBase = v.angBase;
  h.dimScale = v.dimScale;
  h.qtextMode = v.qtextMode ? 1 : 0;
  h.splineSegs = v.splineSegs;
  h.isoLines = v.isoLines;
  h.facetRes = v.facetRes;
  h.handSeed = v.handSeed;
}

// Runs once the records are in the database; a handle that names no symbol table record leaves
// that name unchanged.
void DwgDatabaseBuilder::resolveHeaderNames() {
  const DwgHeaderVars& v = m_file.vars();
  OdDbHeaderVars& h = m_db->header();
  auto name = [&](std::uint64_t handle, OdString& out) {
    auto* rec = dynamic_cast<OdDbSymbolTableRecord*>(m_db->object(handle));
    if (rec) out = rec->name;
  };
  name(v.clayer, h.clayer);
  name(v.textStyle, h.textStyle);
  name(v.dimStyle, h.dimStyle);
  // Raising the seed to the database's next handle stops later objects from taking a handle
  // already in use.
  if (h.handSeed < m_db->nextHandle()) h.handSeed = m_db->nextHandle();
}
