/*
 * Reads the HEADER section in two passes. The first pass collects every $ variable with the groups
 * after it, up to 16 each, until a group 0. The second applies $ACADVER and $DWGCODEPAGE, which
 * set the file version and the text encoding, and only then the other variables, so their strings
 * go through ctx.str after setEncoding. Variables not handled by name are kept as text in the
 * header's other map.
 */
#include <charconv>
#include <string>
#include <vector>

#include "kit/base/OdCodePage.h"
#include "kit/dxf/DxfReaderContext.h"

namespace {

// A header variable: its name as written, with the leading $, and the groups that followed it.
struct Var {
  std::string_view name;
  std::vector<DxfGroup> values;
  const DxfGroup* first() const { return values.empty() ? nullptr : &values.front(); }
  double real() const { return values.empty() ? 0 : values.front().real(); }
  int integer() const { return values.empty() ? 0 : values.front().int32(); }
  // Takes x, y and z from groups 10, 20 and 30. A missing one stays at the point's default, and a
  // repeated one keeps its last value.
  OdGePoint3d point() const {
    OdGePoint3d p;
    for (const auto& g : values) {
      if (g.code == 10)
        p.x = g.real();
      else if (g.code == 20)
        p.y = g.real();
      else if (g.code == 30)
        p.z = g.real();
    }
    return p;
  }
};

int versionNumber(std::string_view v) {
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (v.size() != 6 || v.substr(0, 2) != "AC") return 0;
  int n = 0;
  auto r = std::from_chars(v.data() + 2, v.data() + 6, n);
  return r.ec == std::errc() ? n : 0;
}

}  // namespace

void dxfReadHeader(DxfReaderContext& ctx) {
  std::vector<Var> vars;
  DxfGroup g;
  bool ended = false;
  while (ctx.reader.next(g)) {
    if (g.code == 0) {
      ended = true;
      // The group 0 that ends the section is consumed. Anything but ENDSEC is pushed back so the
      // caller reads it as the start of what comes next.
      if (g.raw.substr(0, 6) != "ENDSEC") ctx.reader.pushBack();  // a section without ENDSEC
      break;
    }
    if (g.code == 9) {
      vars.push_back(Var{g.raw, {}});
    } else if (!vars.empty() && vars.back().values.size() < 16) {
      vars.back().values.push_back(g);
    }
  }
  // Running out of groups without a group 0 raises eEndOfFile.
  if (!ended) throw OdError(eEndOfFile, OdString("header section without ENDSEC"));

  OdDbHeaderVars& h = ctx.db->header();
  for (const Var& v : vars) {
    if (v.name == "$ACADVER" && v.first()) {
      std::string_view s = v.first()->raw;
      // At most 16 characters of the version text are kept, and 32 of the code page below.
      h.acadVer = OdString(std::string(s.substr(0, 16)));
      ctx.version = versionNumber(s);
    } else if (v.name == "$DWGCODEPAGE" && v.first()) {
      h.dwgCodePage = OdString(std::string(v.first()->raw.substr(0, 32)));
    }
  }
  // The encoding takes the code page number and whether the version is 1021 or later.
  int cp = h.dwgCodePageNumber();
  ctx.text.setEncoding(ctx.version >= 1021, cp);
  ctx.db->setOriginalFileVersion(h.acadVer);

  // Any non-zero integer counts as true.
  auto setBool = [](bool& b, const Var& v) { b = v.integer() != 0; };
  for (const Var& v : vars) {
    std::string_view n = v.name;
    // Variables with no value groups are skipped; the two below were applied in the first pass.
    if (!v.first()) continue;
    if (n == "$ACADVER" || n == "$DWGCODEPAGE") continue;
    // Each known name sets its field from the first value group, as an integer, real, handle or
    // point built from its 10/20/30 groups. $ANGBASE is turned from degrees to radians, so 90
    // gives about 1.5708. Any other name is stored without its $, with its first value as UTF-8
    // text, while the map has under 1000 entries and the name is longer than the $ alone.
    if (n == "$ACADMAINTVER")
      h.maintenanceVer = v.integer();
    else if (n == "$INSUNITS")
      h.insUnits = v.integer();
    else if (n == "$MEASUREMENT")
      h.measurement = v.integer();
    else if (n == "$TILEMODE")
      setBool(h.tileMode, v);
    else if (n == "$VISRETAIN")
      setBool(h.visRetain, v);
    else if (n == "$LIMMIN")
      h.limMin = v.point().convert2d();
    else if (n == "$LIMMAX")
      h.limMax = v.point().convert2d();
    else if (n == "$PLIMMIN")
      h.pLimMin = v.point().convert2d();
    else if (n == "$PLIMMAX")
      h.pLimMax = v.point().convert2d();
    else if (n == "$EXTMIN")
      h.extMin = v.point();
    else if (n == "$EXTMAX")
      h.extMax = v.point();
    else if (n == "$PEXTMIN")
      h.pExtMin = v.point();
    else if (n == "$PEXTMAX")
      h.pExtMax = v.point();
    else if (n == "$INSBASE")
      h.insBase = v.point();
    else if (n == "$PINSBASE")
      h.pInsBase = v.point();
    else if (n == "$LTSCALE")
      h.ltScale = v.real();
    else if (n == "$CELTSCALE")
      h.celtScale = v.real();
    else if (n == "$PSLTSCALE")
      setBool(h.psLtScale, v);
    else if (n == "$LWDISPLAY")
      setBool(h.lwDisplay, v);
    else if (n == "$PSTYLEMODE")
      h.pstyleMode = v.integer();
    else if (n == "$PDMODE")
      h.pdMode = v.integer();
    else if (n == "$PDSIZE")
      h.pdSize = v.real();
    else if (n == "$FILLMODE")
      setBool(h.fillMode, v);
    else if (n == "$MIRRTEXT")
      setBool(h.mirrText, v);
    else if (n == "$ATTMODE")
      h.attMode = v.integer();
    else if (n == "$TEXTSIZE")
      h.textSize = v.real();
    else if (n == "$TEXTSTYLE")
      h.textStyle = ctx.str(*v.first());
    else if (n == "$CLAYER")
      h.clayer = ctx.str(*v.first());
    else if (n == "$DIMSTYLE")
      h.dimStyle = ctx.str(*v.first());
    else if (n == "$CECOLOR")
      h.cecolor = OdCmColor::fromIndex(v.integer());
    else if (n == "$CELWEIGHT")
      h.celweight = static_cast<OdDb::LineWeight>(v.integer());
    else if (n == "$LUNITS")
      h.lunits = v.integer();
    else if (n == "$LUPREC")
      h.luprec = v.integer();
    else if (n == "$AUNITS")
      h.aunits = v.integer();
    else if (n == "$AUPREC")
      h.auprec = v.integer();
    else if (n == "$ANGBASE")
      h.angBase = v.real() * 3.14159265358979323846 / 180.0;
    else if (n == "$ANGDIR")
      setBool(h.angDir, v);
    else if (n == "$DIMSCALE")
      h.dimScale = v.real();
    else if (n == "$QTEXTMODE")
      h.qtextMode = v.integer();
    else if (n == "$SPLINESEGS")
      h.splineSegs = v.integer();
    else if (n == "$ISOLINES")
      h.isoLines = v.integer();
    else if (n == "$FACETRES")
      h.facetRes = v.real();
    else if (n == "$PELLIPSE")
      h.pellipse = v.integer();
    else if (n == "$HANDSEED")
      h.handSeed = v.first()->handle();
    else if (h.other.size() < 1000 && n.size() > 1)
      h.other.emplace(std::string(n.substr(1)), ctx.str(*v.first()).toUtf8());
  }
}
