// Non-entity objects: dictionaries, layouts and plot settings, placeholders, multiline styles,
// image definitions, draw order tables and clip boundaries.
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbDrawOrder.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbRasterImage.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"
#include "kit/dwg/DwgXRecord.h"

namespace {

// Entries are resolved by the builder once every object exists (setAt needs the targets).
void readDictionary(DwgObjectFrame& f, const DwgDecodeContext& ctx, OdDbDictionary& d, DwgDecoded& out) {
  DwgBitReader& r = f.data;
  const std::uint32_t n = dwgCheckedCount(r.BL(), f.handles, 8);
  if (r.version() == DwgVersion::kR14) r.RC();
  if (r.r2000Plus()) {
    d.setMergeStyle(r.BS());
    d.setHardOwnership(r.RC() != 0);
  }
  out.entryNames.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) out.entryNames.push_back(ctx.text(r.TV()));
  out.entries.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) out.entries.push_back(f.handles.H(f.common.handle).value);
}

void readPlotSettings(DwgBitReader& r, const DwgDecodeContext& ctx, OdDbPlotSettings& p) {
  p.setPlotSettingsName(ctx.text(r.TV()));
  p.setPlotCfgName(ctx.text(r.TV()));
  p.setPlotLayoutFlags(r.BS());
  const double left = r.BD(), bottom = r.BD(), right = r.BD(), top = r.BD();
  p.setPlotPaperMargins(left, bottom, right, top);
  const double w = r.BD(), h = r.BD();
  p.setPlotPaperSize(w, h);
  p.setCanonicalMediaName(ctx.text(r.TV()));
  const DwgPoint2 origin = r.BD2();
  p.setPlotOrigin(origin.x, origin.y);
  const int units = r.BS();
  p.setPlotPaperUnits(units >= 0 && units <= 2 ? static_cast<OdDbPlotSettings::PlotPaperUnits>(units)
                                               : OdDbPlotSettings::kInches);
  const int rotation = r.BS();
  p.setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(rotation & 3));
  const int type = r.BS();
  p.setPlotType(type >= 0 && type <= 5 ? static_cast<OdDbPlotSettings::PlotType>(type) : OdDbPlotSettings::kLayout);
  const DwgPoint2 wmin = r.BD2();
  const DwgPoint2 wmax = r.BD2();
  p.setPlotWindowArea(wmin.x, wmin.y, wmax.x, wmax.y);
  if (!dwgIsR2004Plus(r.version())) p.setPlotViewName(ctx.text(r.TV()));  // later: a handle
  const double num = r.BD(), den = r.BD();
  p.setCustomPrintScale(num, den);
  p.setCurrentStyleSheet(ctx.text(r.TV()));
  p.setStdScaleType(r.BS());
  p.setStdScale(r.BD());
  p.setPaperImageOrigin(dwgPt(r.BD2()));
  if (dwgIsR2004Plus(r.version())) {
    r.BS();  // shade plot mode
    r.BS();  // shade plot resolution level
    r.BS();  // shade plot custom DPI
  }
}

OdDbObjectPtr decodeLayout(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  DwgBitReader& r = f.data;
  auto l = OdDbLayout::createObject();
  readPlotSettings(r, ctx, *l);
  l->setLayoutName(ctx.text(r.TV()));
  l->setTabOrder(r.BL());
  l->setLayoutFlags(r.BS());
  const OdGePoint3d ucsOrigin = dwgPt(r.BD3());
  const OdGePoint2d limMin = dwgPt(r.RD2());
  const OdGePoint2d limMax = dwgPt(r.RD2());
  l->setLimits(limMin, limMax);
  l->setInsertionBase(dwgPt(r.BD3()));
  const OdGeVector3d ucsXAxis = dwgVec(r.BD3());
  const OdGeVector3d ucsYAxis = dwgVec(r.BD3());
  l->setUcs(ucsOrigin, ucsXAxis, ucsYAxis);
  l->setElevation(r.BD());
  l->setUcsOrthographicType(r.BS());
  const OdGePoint3d extMin = dwgPt(r.BD3());
  const OdGePoint3d extMax = dwgPt(r.BD3());
  l->setExtents(extMin, extMax);
  const std::uint32_t viewports =
      dwgIsR2004Plus(r.version()) ? dwgCheckedCount(r.BL(), f.handles, 8) : 0;  // a bitlong in the files
  if (dwgIsR2004Plus(r.version())) f.handles.H(f.common.handle);                // plot view
  if (dwgIsR2007Plus(r.version())) f.handles.H(f.common.handle);                // visual style
  out.layoutBlock = f.handles.H(f.common.handle).value;
  l->setBlockTableRecordId(out.layoutBlock);
  l->setActiveViewportId(f.handles.H(f.common.handle).value);
  f.handles.H(f.common.handle);  // base UCS
  f.handles.H(f.common.handle);  // named UCS
  for (std::uint32_t i = 0; i < viewports; ++i) f.handles.H(f.common.handle);
  return l;
}

OdDbObjectPtr decodeMlineStyle(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto s = OdDbMlineStyle::createObject();
  s->name = ctx.text(r.TV());
  s->description = ctx.text(r.TV());
  const int bits = r.BS();
  // The file's flag bits are arranged differently from DXF's group 70.
  static const int kMap[][2] = {{1, 2}, {2, 1}, {16, 16}, {32, 64}, {64, 32}, {256, 256}, {512, 1024}, {1024, 512}};
  for (const auto& m : kMap)
    if (bits & m[0]) s->flags |= m[1];
  int fill = r.CMC();
  s->fillColor = OdCmColor::fromIndex(fill >= 0 && fill <= 257 ? fill : 256);
  s->startAngle = r.BD();
  s->endAngle = r.BD();
  const int lines = r.RC();
  s->elements.resize(static_cast<std::size_t>(lines));
  for (OdDbMlineStyle::Element& e : s->elements) {
    e.offset = r.BD();
    int aci = r.CMC();
    e.color = OdCmColor::fromIndex(aci >= 0 && aci <= 257 ? aci : 256);
    if (dwgIsR2018Plus(r.version())) {
      // 2018 names the linetype by handle (the builder adds its name).
      e.linetypeId = ctx.id(f.handles.H(f.common.handle).value);
      continue;
    }
    const int ltIndex = r.BS();
    // The element names its linetype by index: 32767 ByLayer, 32766 ByBlock, else the table index.
    if (ltIndex == 32767)
      e.linetypeName = OdString("BYLAYER");
    else if (ltIndex == 32766)
      e.linetypeName = OdString("BYBLOCK");
    else
      e.linetypeName = OdString::format("#%d", ltIndex);
  }
  return s;
}

OdDbObjectPtr decodeImageDef(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto d = OdDbRasterImageDef::createObject();
  r.BL();  // class version
  const DwgPoint2 size = r.RD2();
  d->imageSize = OdGeVector2d(size.x, size.y);
  d->sourceFileName = ctx.text(r.TV());
  d->loaded = r.B();
  d->resolutionUnits = r.RC();
  const DwgPoint2 pixel = r.RD2();
  d->pixelSize = OdGeVector2d(pixel.x, pixel.y);
  return d;
}

// SORTENTSTABLE: the sort handles sit in the data (not the handle stream), the block and the
// entities they sort in the handle stream, in the same order.
OdDbObjectPtr decodeSortentsTable(DwgObjectFrame& f) {
  auto t = OdDbSortentsTable::createObject();
  const std::uint32_t n = dwgCheckedCount(dwgCheckedCount(f.data.BL(), f.data, 8), f.handles, 8);
  t->rows.resize(n);
  for (OdDbDrawOrderEntry& row : t->rows) row.sortHandle = f.data.H(f.common.handle).value;
  t->block = f.handles.H(f.common.handle).value;
  for (OdDbDrawOrderEntry& row : t->rows) row.entity = f.handles.H(f.common.handle).value;
  return t;
}

// SPATIAL_FILTER: the boundary (block coordinates of the clip, two points for a rectangle), the
// display flag that XCLIP ON/OFF sets, front and back planes, then two matrices of 12 reals, row
// by row (three columns and a translation) as in DXF, the inverse of the reference's placement
// first.
OdDbObjectPtr decodeSpatialFilter(DwgObjectFrame& f) {
  DwgBitReader& r = f.data;
  auto filter = OdDbSpatialFilter::createObject();
  const std::uint32_t n = dwgCheckedCount(static_cast<std::uint16_t>(r.BS()), r, 128);
  for (std::uint32_t i = 0; i < n; ++i) {
    const DwgPoint2 p = r.RD2();
    if (filter->boundary.size() < 4096) filter->boundary.emplace_back(p.x, p.y);  // each point costs every line it cuts
  }
  r.BD3();  // extrusion
  r.BD3();  // origin
  filter->enabled = r.BS() != 0;
  if (r.BS()) r.BD();  // front clip
  if (r.BS()) r.BD();  // back clip
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 4; ++c) filter->inverseInsert.entry[row][c] = r.BD();
  return filter;
}

}  // namespace

bool dwgDecodeNonEntityObject(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  switch (f.common.type) {
    case DwgType::kDictionary: {
      auto d = OdDbDictionary::createObject();
      readDictionary(f, ctx, *d, out);
      out.object = d;
      return true;
    }
    case DwgType::kDictionaryWithDefault: {
      auto d = OdDbDictionaryWithDefault::createObject();
      readDictionary(f, ctx, *d, out);
      d->setDefaultId(ctx.id(f.handles.H(f.common.handle).value));
      out.object = d;
      return true;
    }
    case DwgType::kLayout: out.object = decodeLayout(f, ctx, out); return true;
    case DwgType::kPlotSettings: {
      auto p = OdDbPlotSettings::createObject();
      readPlotSettings(f.data, ctx, *p);
      out.object = p;
      return true;
    }
    case DwgType::kPlaceholder: out.object = OdDbPlaceHolder::createObject(); return true;
    case DwgType::kWipeoutVariables: {
      auto w = OdDbWipeoutVariables::createObject();
      w->displayFrame = f.data.BS();
      out.object = w;
      return true;
    }
    case DwgType::kMLineStyle: out.object = decodeMlineStyle(f, ctx); return true;
    case DwgType::kImageDef: out.object = decodeImageDef(f, ctx); return true;
    case DwgType::kXRecord: out.object = dwgDecodeXRecord(f, ctx); return true;
    case DwgType::kSortentsTable: out.object = decodeSortentsTable(f); return true;
    case DwgType::kSpatialFilter: out.object = decodeSpatialFilter(f); return true;
    default: return false;
  }
}
