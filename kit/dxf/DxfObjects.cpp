/*
 * Reads the OBJECTS section record by record until ENDSEC. For each record a typed object is made
 * from its type name. dxfApplyCommon reads the common part into a probe object and a head (handle
 * and owner) and leaves the type's own groups in `specific`, from which a reader for the type
 * fills the object. Records of unhandled types become unknown objects that keep the type name,
 * while for typed objects the xdata and extension dictionary move over from the probe. Each object
 * is added to the context under its handle. At ENDSEC the ownerless dictionary with the most
 * standard entries, or else a dictionary that was the first record, becomes the named objects
 * dictionary.
 */
#include <algorithm>

#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbRasterImage.h"
#include "kit/dxf/DxfEntityBuilders.h"

namespace {

// Entries come as a 3 name followed by a 350 or 360 id. An id with no name before it is dropped,
// and a name whose id never comes is replaced by the next name.
void readDictionary(DxfReaderContext& ctx, OdDbDictionary& d, const DxfGroups& gs) {
  OdString name;
  bool haveName = false;
  for (const auto& g : gs) {
    switch (g.code) {
      case 280: d.setHardOwnership(g.int32() != 0); break;
      case 281: d.setMergeStyle(g.int32()); break;
      case 3:
        name = ctx.str(g);
        haveName = true;
        break;
      case 350:
      case 360:
        if (haveName) d.appendEntry(name, ctx.idOf(g.handle()));
        haveName = false;
        break;
      case 340:
        // Only a dictionary with default keeps a 340 default id.
        if (auto* w = dynamic_cast<OdDbDictionaryWithDefault*>(&d)) w->setDefaultId(ctx.idOf(g.handle()));
        break;
      default: break;
    }
  }
}

// The PLOTSETTINGS groups (also the first part of a LAYOUT).
void readPlotSettingsGroup(DxfReaderContext& ctx, OdDbPlotSettings& p, const DxfGroup& g, double (&v)[16]) {
  // Reals go into `v` by slot and are applied by readPlotSettings once every group is read: 40–43
  // margins, 44–45 paper size, 46–47 plot origin, 48, 49, 140 and 141 window area, 142–143 custom
  // scale, 148–149 paper image origin.
  switch (g.code) {
    case 1: p.setPlotSettingsName(ctx.str(g)); break;
    case 2: p.setPlotCfgName(ctx.str(g)); break;
    case 4: p.setCanonicalMediaName(ctx.str(g)); break;
    case 6: p.setPlotViewName(ctx.str(g)); break;
    case 7: p.setCurrentStyleSheet(ctx.str(g)); break;
    case 40: v[0] = g.real(); break;
    case 41: v[1] = g.real(); break;
    case 42: v[2] = g.real(); break;
    case 43: v[3] = g.real(); break;
    case 44: v[4] = g.real(); break;
    case 45: v[5] = g.real(); break;
    case 46: v[6] = g.real(); break;
    case 47: v[7] = g.real(); break;
    case 48: v[8] = g.real(); break;
    case 49: v[9] = g.real(); break;
    case 140: v[10] = g.real(); break;
    case 141: v[11] = g.real(); break;
    case 142: v[12] = g.real(); break;
    case 143: v[13] = g.real(); break;
    case 148: v[14] = g.real(); break;
    case 149: v[15] = g.real(); break;
    case 70: p.setPlotLayoutFlags(g.int32()); break;
    // Enum values are clamped into range, and the rotation keeps its low two bits, so 5 becomes 1.
    case 72: p.setPlotPaperUnits(static_cast<OdDbPlotSettings::PlotPaperUnits>(std::clamp(g.int32(), 0, 2))); break;
    case 73: p.setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(g.int32() & 3)); break;
    case 74: p.setPlotType(static_cast<OdDbPlotSettings::PlotType>(std::clamp(g.int32(), 0, 5))); break;
    case 75: p.setStdScaleType(std::clamp(g.int32(), 0, 32)); break;
    case 76: p.setShadePlot(static_cast<OdDbPlotSettings::ShadePlotType>(std::clamp(g.int32(), 0, 3))); break;
    case 77:
      p.setShadePlotResLevel(static_cast<OdDbPlotSettings::ShadePlotResLevel>(std::clamp(g.int32(), 0, 5)));
      break;
    case 78: p.setShadePlotCustomDPI(g.int32()); break;
    case 147: p.setStdScale(g.real()); break;
    case 333: p.setShadePlotId(g.handle()); break;
    default: break;
  }
}

void readPlotSettings(DxfReaderContext& ctx, OdDbPlotSettings& p, const DxfGroups& gs, OdDbLayout* layout) {
  double v[16];
  double l, b, r, t, w, h;
  p.getPlotPaperMargins(l, b, r, t);
  p.getPlotPaperSize(w, h);
  double n, d;
  p.getCustomPrintScale(n, d);
  // Slots start from the object's current margins, paper size and custom scale, so a missing group
  // keeps that value. Origin, window and image origin start at 0.
  double init[16] = {l, b, r, t, w, h, 0, 0, 0, 0, 0, 0, n, d, 0, 0};
  std::copy(std::begin(init), std::end(init), v);
  bool inLayout = false;
  // Layout defaults: limits 0,0 to 12,9, unit x and y axes for the UCS, and extents min at 1e20
  // and max at -1e20 when the file gives none.
  OdGePoint3d limMin, limMax(12, 9, 0), ucsX(1, 0, 0), ucsY(0, 1, 0);
  OdGePoint3d insBase, extMin(1e20, 1e20, 1e20), extMax(-1e20, -1e20, -1e20), ucsOrigin;
  for (const auto& g : gs) {
    // A 100 marker switches parts. Groups after AcDbLayout belong to the layout and those before
    // it to the plot settings, since codes such as 1, 70 and 76 mean different things in each.
    if (g.code == 100) {
      inLayout = g.raw.substr(0, 10) == "AcDbLayout";
      continue;
    }
    // For a PLOTSETTINGS object the layout is null, so every group is a plot setting.
    if (!inLayout || !layout) {
      readPlotSettingsGroup(ctx, p, g, v);
      continue;
    }
    if (dxfCoord(g, 10, limMin) || dxfCoord(g, 11, limMax) || dxfCoord(g, 12, insBase) || dxfCoord(g, 14, extMin) ||
        dxfCoord(g, 15, extMax) || dxfCoord(g, 13, ucsOrigin) || dxfCoord(g, 16, ucsX) || dxfCoord(g, 17, ucsY))
      continue;
    switch (g.code) {
      case 1: layout->setLayoutName(ctx.str(g)); break;
      case 70: layout->setLayoutFlags(g.int32()); break;
      case 71: layout->setTabOrder(g.int32()); break;
      case 146: layout->setElevation(g.real()); break;
      case 76: layout->setUcsOrthographicType(g.int32()); break;
      // The owner block and active viewport are set as raw handles, not through ctx.idOf.
      case 330: layout->setBlockTableRecordId(g.handle()); break;
      case 331: layout->setActiveViewportId(g.handle()); break;
      default: break;
    }
  }
  p.setPlotPaperMargins(v[0], v[1], v[2], v[3]);
  p.setPlotPaperSize(v[4], v[5]);
  p.setPlotOrigin(v[6], v[7]);
  p.setPlotWindowArea(v[8], v[9], v[10], v[11]);
  p.setCustomPrintScale(v[12], v[13]);
  p.setPaperImageOrigin({v[14], v[15]});
  if (layout) {
    layout->setLimits(limMin.convert2d(), limMax.convert2d());
    layout->setInsertionBase(insBase);
    layout->setExtents(extMin, extMax);
    layout->setUcs(ucsOrigin, ucsX.asVector(), ucsY.asVector());
  }
}

OdDbObjectPtr readMlineStyle(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto s = OdDbMlineStyle::createObject();
  for (const auto& g : gs) {
    // `e` is the element last begun by a 49 before this group. So 62 and 420 before the first 49
    // set the fill colour and later ones the element's colour, and a 6 with no element yet is
    // ignored.
    OdDbMlineStyle::Element* e = s->elements.empty() ? nullptr : &s->elements.back();
    switch (g.code) {
      case 2: s->name = ctx.str(g); break;
      case 3: s->description = ctx.str(g); break;
      case 70: s->flags = g.int32(); break;
      case 51: s->startAngle = dxfDegToRad(g.real()); break;
      case 52: s->endAngle = dxfDegToRad(g.real()); break;
      case 49:
        // Each 49 offset begins a new element, up to 1024 elements.
        if (s->elements.size() < 1024) {
          s->elements.emplace_back();
          s->elements.back().offset = g.real();
        }
        break;
      case 62: (e ? e->color : s->fillColor) = OdCmColor::fromIndex(g.int32()); break;
      case 420: {
        auto rgb = static_cast<std::uint32_t>(g.integer());
        (e ? e->color : s->fillColor).setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        break;
      }
      case 6:
        if (e) {
          e->linetypeName = ctx.str(g);
          e->linetypeId = ctx.linetypeId(g.raw);
        }
        break;
      default: break;
    }
  }
  return s;
}

OdDbObjectPtr readImageDef(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto d = OdDbRasterImageDef::createObject();
  // Pixel size starts at 1,1 and image size at 0,0 for when the groups are missing; only x and y
  // are kept.
  OdGePoint3d size, pixel(1, 1, 0);
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, size) || dxfCoord(g, 11, pixel)) continue;
    if (g.code == 1)
      d->sourceFileName = ctx.str(g);
    else if (g.code == 280)
      d->loaded = g.int32() != 0;
    else if (g.code == 281)
      d->resolutionUnits = g.int32();
  }
  d->imageSize = {size.x, size.y};
  d->pixelSize = {pixel.x, pixel.y};
  return d;
}

OdDbObjectPtr readXrecord(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto x = OdDbXrecord::createObject();
  bool data = false;
  for (const auto& g : gs) {
    if (g.code == 100) {
      // Only groups after the AcDbXrecord marker are data.
      data = g.raw.substr(0, 11) == "AcDbXrecord";
      continue;
    }
    // 280 is skipped, and at most 65536 items are kept.
    if (!data || g.code == 280 || x->items.size() >= 65536) continue;
    OdDbXDataItem it;
    it.code = g.code;
    // The code's value type picks the field. Strings, handles, binary chunks and any other type
    // all go in as text.
    switch (dxfValueType(g.code)) {
      case DxfValueType::kDouble: it.real = g.real(); break;
      case DxfValueType::kInt16:
      case DxfValueType::kInt32:
      case DxfValueType::kInt64:
      case DxfValueType::kBool: it.integer = g.integer(); break;
      default: it.text = ctx.str(g); break;
    }
    x->items.push_back(std::move(it));
  }
  return x;
}

// SORTENTSTABLE: its block, then pairs of an entity and its sort handle.
void readDrawOrder(DxfReaderContext& ctx, const DxfGroups& gs) {
  OdDbHandle block = 0;
  std::vector<OdDbDrawOrderEntry> rows;
  for (const auto& g : gs) {
    // The first 330 is the block. Each 331 starts a row and the first 5 after it is its sort
    // handle; later 5 groups are ignored, and a row without one keeps 0.
    if (g.code == 330 && !block)
      block = g.handle();
    else if (g.code == 331)
      rows.push_back({g.handle(), 0});
    else if (g.code == 5 && !rows.empty() && !rows.back().sortHandle)
      rows.back().sortHandle = g.handle();
  }
  // Nothing is stored without both a block and at least one row.
  if (block && !rows.empty()) ctx.drawOrders.emplace_back(block, std::move(rows));
}

// SPATIAL_FILTER: the boundary, the clip flag, then two matrices of 12 reals (rows of three
// columns and a translation), the reference's inverse placement first; the front distance, when
// there is one, is also group 40, so the matrices are the last 24 of them.
OdDbObjectPtr readSpatialFilter(const DxfGroups& gs) {
  auto f = OdDbSpatialFilter::createObject();
  std::vector<double> reals;
  bool inFilter = false;
  for (std::size_t i = 0; i < gs.size(); ++i) {
    const DxfGroup& g = gs[i];
    if (g.code == 100) {
      inFilter = g.raw.substr(0, 17) == "AcDbSpatialFilter";
      continue;
    }
    if (!inFilter) continue;
    if (g.code == 10 && f->boundary.size() < 4096) {  // each point costs every line it cuts
      const double y = i + 1 < gs.size() && gs[i + 1].code == 20 ? gs[++i].real() : 0;
      f->boundary.emplace_back(g.real(), y);
    } else if (g.code == 71) {
      f->enabled = g.int32() != 0;
    } else if (g.code == 40 && reals.size() < 64) {
      reals.push_back(g.real());
    }
  }
  // With 25 reals (a front distance first), v starts at reals[1]. The first twelve of the last 24
  // fill inverseInsert row by row, four columns each, so v[5] goes to row 1, column 1. The second
  // matrix is not kept.
  if (reals.size() >= 24) {
    const double* v = reals.data() + reals.size() - 24;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) f->inverseInsert.entry[r][c] = v[r * 4 + c];
  }
  return f;
}

// How many of the entries every drawing's root dictionary holds this dictionary has.
int standardEntries(const OdDbDictionary& d) {
  static const char* const kNames[] = {"ACAD_LAYOUT",        "ACAD_GROUP", "ACAD_MLINESTYLE", "ACAD_PLOTSETTINGS",
                                       "ACAD_PLOTSTYLENAME", "ACAD_COLOR", "ACAD_MATERIAL",   "ACAD_TABLESTYLE"};
  int n = 0;
  // Each name present adds one, so the result runs from 0 to 8.
  for (const char* name : kNames) n += d.has(OdString(name)) ? 1 : 0;
  return n;
}

}  // namespace

void dxfReadObjects(DxfReaderContext& ctx) {
  DxfRecord rec;
  std::vector<DxfGroup> specific;
  // The root is the dictionary no object owns that holds the standard entries; converters may
  // write other objects before it, so the first object is only the fallback.
  OdDbHandle firstDict = 0, root = 0;
  bool first = true;
  int rootScore = 0;
  // The chosen dictionary becomes the named objects slot; with neither found, the slot is left
  // unset.
  const auto chooseRoot = [&] {
    const OdDbHandle h = root ? root : firstDict;
    if (h) ctx.db->setSlot(OdDbDatabase::kNamedObjectsSlot, h);
  };
  while (ctx.readRecord(rec)) {
    if (rec.type == "ENDSEC") {
      chooseRoot();
      return;
    }
    const std::string_view t = rec.type;
    OdDbObjectPtr obj;
    if (t == "DICTIONARY")
      obj = OdDbDictionary::createObject();
    else if (t == "ACDBDICTIONARYWDFLT")
      obj = OdDbDictionaryWithDefault::createObject();
    else if (t == "LAYOUT")
      obj = OdDbLayout::createObject();
    else if (t == "PLOTSETTINGS")
      obj = OdDbPlotSettings::createObject();
    else if (t == "XRECORD")
      obj = OdDbXrecord::createObject();
    else if (t == "ACDBPLACEHOLDER")
      obj = OdDbPlaceHolder::createObject();
    else if (t == "WIPEOUTVARIABLES")
      obj = OdDbWipeoutVariables::createObject();
    DxfObjectHead head;
    OdSmartPtr<OdDbUnknownObject> probe = OdDbUnknownObject::createObject();
    // dxfApplyCommon fills probe and head from the record's common groups and leaves the rest in
    // specific, which the type readers below take.
    dxfApplyCommon(ctx, rec, *probe, nullptr, specific, head);
    // MLINESTYLE, IMAGEDEF, XRECORD and SPATIAL_FILTER objects are made by their readers,
    // replacing any made above. SORTENTSTABLE only adds its rows to the context, so it leaves obj
    // empty and becomes an unknown object.
    if (t == "MLINESTYLE")
      obj = readMlineStyle(ctx, specific);
    else if (t == "IMAGEDEF")
      obj = readImageDef(ctx, specific);
    else if (t == "XRECORD")
      obj = readXrecord(ctx, specific);
    else if (t == "SORTENTSTABLE")
      readDrawOrder(ctx, specific);
    else if (t == "SPATIAL_FILTER")
      obj = readSpatialFilter(specific);
    else if (auto* d = dynamic_cast<OdDbDictionary*>(obj.get()))
      readDictionary(ctx, *d, specific);
    else if (auto* w = dynamic_cast<OdDbWipeoutVariables*>(obj.get())) {
      for (const DxfGroup& g : specific)
        if (g.code == 70) w->displayFrame = g.int32();
    }
    else if (auto* l = dynamic_cast<OdDbLayout*>(obj.get()))
      readPlotSettings(ctx, *l, specific, l);
    else if (auto* p = dynamic_cast<OdDbPlotSettings*>(obj.get()))
      readPlotSettings(ctx, *p, specific, nullptr);
    // An unhandled type keeps the probe as its object, named by up to 64 characters of the type,
    // with its xdata cleared.
    if (!obj) {
      probe->typeName = OdString(std::string(t.substr(0, 64)));
      probe->setXData({});
      obj = probe;
    } else {
      obj->setXData(probe->takeXData());
      obj->setExtensionDictionary(probe->extensionDictionary().getHandle());
    }
    // The object is added under the record's own handle; the owner is set only when the record
    // gave one.
    OdDbObjectId id = ctx.add(obj, head.handle);
    if (head.owner) obj->setOwnerId(ctx.idOf(head.owner));
    if (obj->kind() == OdDbKind::kDictionary) {
      // firstDict is set only when the very first record of the section is a dictionary.
      if (first) firstDict = id.getHandle();
      // Only ownerless dictionaries score, and a tie keeps the earlier one: of two with 5 standard
      // entries, the first stays root.
      const int score = head.owner ? 0 : standardEntries(static_cast<const OdDbDictionary&>(*obj));
      if (score > rootScore) {
        root = id.getHandle();
        rootScore = score;
      }
    }
    first = false;
  }
  // Running out of records before ENDSEC raises eEndOfFile.
  throw OdError(eEndOfFile, OdString("OBJECTS section without ENDSEC"));
}
