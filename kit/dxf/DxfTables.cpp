/*
 * Reads the TABLES section into the database's symbol tables. dxfReadTables walks the records
 * until ENDSEC, and a TABLE record picks the target table through slotOf. Each record inside that
 * table first goes through dxfApplyCommon on a throwaway probe, which yields its handle, xdata and
 * extension dictionary. The rest of its groups go to the builder that buildRecord picks by record
 * type. After that, the name and flags are set for every type, and the record is registered under
 * its file handle and placed in the table. Records outside a known table, and record types
 * buildRecord does not know, are skipped.
 */
#include <algorithm>

#include "kit/dxf/DxfEntityBuilders.h"

namespace {

// Sets known to false for table names it does not map; the slot returned then is only a
// placeholder, which dxfReadTables never uses.
OdDbDatabase::Slot slotOf(std::string_view name, bool& known) {
  known = true;
  if (name == "BLOCK_RECORD") return OdDbDatabase::kBlockTableSlot;
  if (name == "LAYER") return OdDbDatabase::kLayerTableSlot;
  if (name == "LTYPE") return OdDbDatabase::kLinetypeTableSlot;
  if (name == "STYLE") return OdDbDatabase::kTextStyleTableSlot;
  if (name == "VPORT") return OdDbDatabase::kViewportTableSlot;
  if (name == "VIEW") return OdDbDatabase::kViewTableSlot;
  if (name == "DIMSTYLE") return OdDbDatabase::kDimStyleTableSlot;
  if (name == "UCS") return OdDbDatabase::kUCSTableSlot;
  if (name == "APPID") return OdDbDatabase::kRegAppTableSlot;
  known = false;
  return OdDbDatabase::kRegAppTableSlot;
}

OdSmartPtr<OdDbSymbolTableRecord> buildLayer(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto r = OdDbLayerTableRecord::createObject();
  for (const auto& g : gs) {
    switch (g.code) {
      case 62: {
        // Group 62 carries both the colour index and, by its sign, whether the layer is off: -5
        // gives an off layer with colour 5, while 0 or anything above 255 becomes 7. The clamp
        // keeps the negation from overflowing int.
        int c = std::clamp(g.int32(), -32768, 32767);
        r->isOff = c < 0;
        int aci = c < 0 ? -c : c;
        r->color = OdCmColor::fromIndex(aci >= 1 && aci <= 255 ? aci : 7);
        break;
      }
      // The low 24 bits are read as 0xRRGGBB, so 0x00FF8000 sets 255, 128, 0. Whichever of 62 and
      // 420 comes later in the record decides the colour.
      case 420: {
        auto rgb = static_cast<std::uint32_t>(g.integer());
        r->color.setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        break;
      }
      case 6: r->linetypeId = ctx.linetypeId(g.raw); break;
      case 290: r->isPlottable = g.int32() != 0; break;
      case 370: r->lineWeight = static_cast<OdDb::LineWeight>(g.int32()); break;
      case 390: r->plotStyleNameId = ctx.idOf(g.handle()); break;
      case 347: r->materialId = ctx.idOf(g.handle()); break;
      default: break;
    }
  }
  // A layer that names no linetype gets Continuous.
  if (r->linetypeId.isNull()) r->linetypeId = ctx.linetypeId("Continuous");
  return r;
}

OdSmartPtr<OdDbSymbolTableRecord> buildLinetype(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto r = OdDbLinetypeTableRecord::createObject();
  for (const auto& g : gs) {
    // Groups 74 through 9 describe the dash last opened by a 49, so any that come before the first
    // 49 are dropped. d is taken afresh for each group because a 49 may reallocate the dashes.
    OdDbLinetypeDash* d = r->dashes.empty() ? nullptr : &r->dashes.back();
    switch (g.code) {
      case 3: r->description = ctx.str(g); break;
      case 72: r->alignment = g.int32(); break;
      case 40: r->patternLength = g.real(); break;
      case 49:
        // At most 4096 dashes are kept. Once the cap is reached, further 49 groups are ignored and
        // the groups after them overwrite the last kept dash.
        if (r->dashes.size() < 4096) {
          r->dashes.emplace_back();
          r->dashes.back().length = g.real();
        }
        break;
      case 74:
        if (d) {
          d->complexType = g.int32();
          // Bit 1 of the complex type marks an absolute rotation.
          d->absoluteRotation = d->complexType & 1;
        }
        break;
      case 75:
        if (d) d->shapeNumber = g.int32();
        break;
      case 340:
        if (d) d->styleId = ctx.idOf(g.handle());
        break;
      case 46:
        if (d) d->scale = g.real();
        break;
      case 50:
        if (d) d->rotation = dxfDegToRad(g.real());
        break;
      case 44:
        if (d) d->offset.x = g.real();
        break;
      case 45:
        if (d) d->offset.y = g.real();
        break;
      case 9:
        if (d) d->text = ctx.str(g);
        break;
      default: break;
    }
  }
  return r;
}

OdSmartPtr<OdDbSymbolTableRecord> buildStyle(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto r = OdDbTextStyleTableRecord::createObject();
  for (const auto& g : gs) {
    switch (g.code) {
      case 40: r->textSize = g.real(); break;
      case 41: r->xScale = g.real(); break;
      case 42: r->priorSize = g.real(); break;
      case 50: r->obliquingAngle = dxfDegToRad(g.real()); break;
      case 71: r->textGenerationFlags = g.int32(); break;
      case 3: r->fileName = ctx.str(g); break;
      case 4: r->bigFontFileName = ctx.str(g); break;
      default: break;
    }
  }
  // Zero, negative and NaN width factors all become 1; the negated comparison is what also catches
  // NaN.
  if (!(r->xScale > 0)) r->xScale = 1;
  return r;
}

OdSmartPtr<OdDbSymbolTableRecord> buildVport(const DxfGroups& gs) {
  auto r = OdDbViewportTableRecord::createObject();
  // Points are read as 3D and flattened at the end. The upper-right corner, the snap spacing and
  // the grid spacing default to (1, 1).
  OdGePoint3d ll, ur(1, 1, 0), c, sb, ss(1, 1, 0), gsp(1, 1, 0);
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, ll) || dxfCoord(g, 11, ur) || dxfCoord(g, 12, c) || dxfCoord(g, 13, sb) ||
        dxfCoord(g, 14, ss) || dxfCoord(g, 15, gsp) || dxfCoord(g, 16, r->viewDirection) ||
        dxfCoord(g, 17, r->target) || dxfCoord(g, 110, r->ucsOrigin) || dxfCoord(g, 111, r->ucsXAxis) ||
        dxfCoord(g, 112, r->ucsYAxis))
      continue;
    switch (g.code) {
      case 40:
      // Both 40 and 45 set the height, so whichever comes later wins.
      case 45: r->height = g.real(); break;
      case 41: r->aspectRatio = g.real(); break;
      case 42: r->lensLength = g.real(); break;
      case 43: r->frontClip = g.real(); break;
      case 44: r->backClip = g.real(); break;
      case 50: r->snapAngle = dxfDegToRad(g.real()); break;
      case 51: r->viewTwist = dxfDegToRad(g.real()); break;
      case 71: r->viewMode = g.int32(); break;
      case 72: r->circleSides = g.int32(); break;
      default: break;
    }
  }
  r->lowerLeftCorner = ll.convert2d();
  r->upperRightCorner = ur.convert2d();
  r->centerPoint = c.convert2d();
  r->snapBase = sb.convert2d();
  r->snapSpacing = ss.convert2d();
  r->gridSpacing = gsp.convert2d();
  return r;
}

OdSmartPtr<OdDbSymbolTableRecord> buildView(const DxfGroups& gs) {
  auto r = OdDbViewTableRecord::createObject();
  OdGePoint3d c;
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, c) || dxfCoord(g, 11, r->viewDirection) || dxfCoord(g, 12, r->target)) continue;
    switch (g.code) {
      case 40: r->height = g.real(); break;
      case 41: r->width = g.real(); break;
      case 42: r->lensLength = g.real(); break;
      case 43: r->frontClip = g.real(); break;
      case 44: r->backClip = g.real(); break;
      case 50: r->viewTwist = dxfDegToRad(g.real()); break;
      case 71: r->viewMode = g.int32(); break;
      default: break;
    }
  }
  r->centerPoint = c.convert2d();
  return r;
}

OdSmartPtr<OdDbSymbolTableRecord> buildDimStyle(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto r = OdDbDimStyleTableRecord::createObject();
  // Group 70 comes twice: the record's flags, and DIMTFILLCLR, written after DIMTFILL (69).
  bool afterFill = false;
  for (const auto& g : gs) {
    afterFill = afterFill || g.code == 69;
    // A 70 after DIMTFILL goes to the generic ints. A 70 before it is the record's flags, which
    // dxfReadTables sets.
    if (g.code == 70 && afterFill) {
      r->ints[70] = g.int32();
      continue;
    }
    // The name, the flags, subclass markers and group 105 are not kept as style variables. Every
    // other group is stored under its own code, typed by dxfValueType, so a repeated code keeps
    // its last value.
    if (g.code == 2 || g.code == 70 || g.code == 100 || g.code == 105) continue;
    switch (dxfValueType(g.code)) {
      case DxfValueType::kDouble: r->reals[g.code] = g.real(); break;
      case DxfValueType::kInt16:
      case DxfValueType::kInt32:
      case DxfValueType::kBool: r->ints[g.code] = g.int32(); break;
      case DxfValueType::kHandle: r->handles[g.code] = g.handle(); break;
      default: r->texts[g.code] = ctx.str(g); break;
    }
  }
  return r;
}

OdSmartPtr<OdDbSymbolTableRecord> buildUcs(const DxfGroups& gs) {
  auto r = OdDbUCSTableRecord::createObject();
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, r->origin) || dxfCoord(g, 11, r->xAxis) || dxfCoord(g, 12, r->yAxis)) continue;
    if (g.code == 146) r->elevation = g.real();
  }
  return r;
}

OdSmartPtr<OdDbSymbolTableRecord> buildBlockRecord(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto r = OdDbBlockTableRecord::createObject();
  for (const auto& g : gs) {
    switch (g.code) {
      case 340: r->layoutId = ctx.idOf(g.handle()); break;
      // In a block record, 70 holds the insert units, which is why dxfReadTables does not take it
      // as flags for BLOCK_RECORD.
      case 70: r->insertUnits = g.int32(); break;
      case 280: r->explodable = g.int32() != 0; break;
      case 281: r->scaleUniformly = g.int32() != 0; break;
      default: break;
    }
  }
  return r;
}

// Returns null for record types it does not build, and dxfReadTables then skips the record.
OdSmartPtr<OdDbSymbolTableRecord> buildRecord(DxfReaderContext& ctx, std::string_view type, const DxfGroups& gs) {
  if (type == "LAYER") return buildLayer(ctx, gs);
  if (type == "LTYPE") return buildLinetype(ctx, gs);
  if (type == "STYLE") return buildStyle(ctx, gs);
  if (type == "VPORT") return buildVport(gs);
  if (type == "VIEW") return buildView(gs);
  if (type == "DIMSTYLE") return buildDimStyle(ctx, gs);
  if (type == "UCS") return buildUcs(gs);
  if (type == "APPID") return OdDbRegAppTableRecord::createObject();
  if (type == "BLOCK_RECORD") return buildBlockRecord(ctx, gs);
  return nullptr;
}

}  // namespace

void dxfReadTables(DxfReaderContext& ctx) {
  DxfRecord rec;
  std::vector<DxfGroup> specific;
  OdSmartPtr<OdDbSymbolTable> table;
  while (ctx.readRecord(rec)) {
    if (rec.type == "ENDSEC") return;
    // ENDTAB closes the current table, so any records up to the next TABLE are ignored.
    if (rec.type == "ENDTAB") {
      table = nullptr;
      continue;
    }
    DxfObjectHead head;
    if (rec.type == "TABLE") {
      std::string_view name;
      // The table's name is its first group 2; with no group 2 the name is empty and the table
      // unknown.
      for (const auto& g : rec.groups)
        if (g.code == 2) {
          name = g.raw;
          break;
        }
      bool known = false;
      OdDbDatabase::Slot slot = slotOf(name, known);
      table = nullptr;
      if (!known) continue;
      table = ctx.table(slot);  // the file's table handle is not kept: nothing refers to it
      continue;
    }
    if (!table) continue;  // records of an unknown table, or outside a table
    // The probe receives the groups every record shares, filling head and specific, and carries
    // the xdata and extension dictionary until the real record is built.
    auto probe = OdDbRegAppTableRecord::createObject();
    dxfApplyCommon(ctx, rec, *probe, nullptr, specific, head);
    OdSmartPtr<OdDbSymbolTableRecord> r = buildRecord(ctx, rec.type, specific);
    if (!r) continue;
    bool fillSeen = false;  // a dimension style's 70 after its DIMTFILL is the fill colour
    for (const auto& g : specific) {
      fillSeen = fillSeen || (g.code == 69 && rec.type == "DIMSTYLE");
      // The first 2 names the record. Each 70 that counts as flags overwrites the one before it.
      if (g.code == 2 && r->name.isEmpty())
        r->name = ctx.str(g);
      else if (g.code == 70 && rec.type != "BLOCK_RECORD" && !fillSeen)
        r->flags = g.int32();
    }
    r->setXData(probe->takeXData());
    r->setExtensionDictionary(probe->extensionDictionary().getHandle());
    if (auto* style = dynamic_cast<OdDbTextStyleTableRecord*>(r.get())) {
      // A text style's ACAD xdata holds its typeface name in the first 1000 string and its font
      // flags in 1071; a later 1071 overwrites an earlier one.
      if (const OdDbXData* x = style->xdataFor(OdString("ACAD")))
        for (const auto& it : x->items) {
          if (it.code == 1000 && style->typeface.isEmpty())
            style->typeface = it.text;
          else if (it.code == 1071)
            style->ttfFlags = static_cast<int>(it.integer);
        }
    }
    // The record is registered under the file's handle whether it ends up added or appended below.
    ctx.add(r, head.handle);
    if (r->name.isEmpty() || table->has(r->name)) {
      // Shape file styles have no name; a taken name is a damaged file. Both stay reachable by id.
      if (!r->name.isEmpty())
        ctx.warn(OdString::format("table record \"%s\" has a duplicate name", r->name.toUtf8().c_str()));
      table->append(r);
      continue;
    }
    // Only a record with a non-empty name not yet in the table reaches add.
    table->add(r);
  }
  // Reached when the records run out before ENDSEC; a section that ends properly returns from
  // inside the loop.
  throw OdError(eEndOfFile, OdString("TABLES section without ENDSEC"));
}
