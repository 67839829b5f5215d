#include "kit/dwg/DwgDecoder.h"

#include "kit/base/OdCodePage.h"
#include "kit/base/OdError.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/dwg/DwgDataStorage.h"
#include "kit/dwg/DwgModelerData.h"
#include "kit/dwg/DwgObjectTypes.h"

OdString DwgDecodeContext::text(const std::string& bytes) const {
  if (bytes.empty()) return OdString();
  if (dwgIsR2007Plus(version)) return OdString(bytes);  // read from UTF-16 as UTF-8
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return OdString(bytes);
  // A drawing whose code page number is unknown falls back to the legacy code page setting (0).
  return odDecode(bytes, codePage);
}

std::uint32_t dwgCheckedCount(std::int64_t count, const DwgBitReader& r, std::uint64_t minBits) {
  if (count < 0 || static_cast<std::uint64_t>(count) * minBits > r.bitsLeft())
    throw OdError(eDwgObjectImproperlyRead, "impossible element count");
  return static_cast<std::uint32_t>(count);
}

OdCmColor dwgColor(bool trueColor, std::uint32_t rgb, int aci) {
  if (!trueColor) return OdCmColor::fromIndex(aci);
  // A true colour keeps the index stored beside it (the nearest ACI), as DXF's group 62 does.
  OdCmColor c = OdCmColor::fromIndex(aci >= 1 && aci <= 255 ? aci : 0);
  c.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
  return c;
}

std::uint32_t dwgReadOwnedCount(DwgBitReader& data, const DwgBitReader& handles) {
  if (!dwgIsR2004Plus(data.version())) return 0;
  return dwgCheckedCount(data.BL(), handles, 8);
}

void dwgReadOwnedChain(DwgObjectFrame& f, std::uint32_t ownedCount, DwgDecoded& out) {
  if (dwgIsR2004Plus(f.data.version())) {
    out.owned.reserve(ownedCount);
    for (std::uint32_t i = 0; i < ownedCount; ++i) out.owned.push_back(f.handles.H(f.common.handle).value);
  } else {
    out.first = f.handles.H(f.common.handle).value;
    out.last = f.handles.H(f.common.handle).value;
  }
  out.seqend = f.handles.H(f.common.handle).value;
}

namespace {

// Stored graphics larger than this are left out (a damaged size, or nothing a viewer could show).
constexpr std::uint64_t kMaxStoredGraphics = 64u << 20;

void applyEntityCommon(OdDbEntity& e, const DwgObjectCommon& c, const DwgDecodeContext& ctx) {
  e.setLayerId(ctx.id(c.layer));
  std::uint64_t lt = 0;
  switch (c.ltypeFlags) {
    case 0: lt = ctx.vars ? ctx.vars->ltypeByLayer : 0; break;
    case 1: lt = ctx.vars ? ctx.vars->ltypeByBlock : 0; break;
    case 2: lt = ctx.vars ? ctx.vars->ltypeContinuous : 0; break;
    default: lt = c.ltype; break;
  }
  e.setLinetypeId(ctx.id(lt));
  int aci = c.color;
  if (aci < 0 || aci > 257) aci = 256;
  e.color = dwgColor(c.trueColor, c.rgb, aci);
  e.linetypeScale = c.ltScale;
  e.transparency = c.transparency;
  // Entities before 2000 have no lineweight of their own.
  e.lineWeight = dwgIsR2000Plus(ctx.version) ? static_cast<OdDb::LineWeight>(dwgLineweightFromIndex(c.lineweight))
                                             : OdDb::kLnWtByLayer;
  e.visibility = c.invisible ? OdDb::kInvisible : OdDb::kVisible;
  switch (c.plotStyleFlags) {
    case 1: e.plotStyleNameType = OdDb::kPlotStyleNameByBlock; break;
    case 2: e.plotStyleNameType = OdDb::kPlotStyleNameIsDictDefault; break;
    case 3:
      e.plotStyleNameType = OdDb::kPlotStyleNameById;
      e.setPlotStyleNameHandle(c.plotStyle);
      break;
    default: e.plotStyleNameType = OdDb::kPlotStyleNameByLayer; break;
  }
  e.inPaperSpace = (c.entMode == 1);
}

}  // namespace

DwgDecoded dwgDecodeObject(const std::uint8_t* buffer, std::size_t bufferSize, std::uint64_t offset,
                           const DwgClassTable& classes, const DwgDecodeContext& ctx, std::uint64_t expectedHandle) {
  DwgObjectFrame f = dwgOpenObject(buffer, bufferSize, offset, ctx.version, classes, expectedHandle);
  DwgDecoded out;
  out.common = f.common;
  out.typeName = dwgTypeName(f.common);
  bool known = false;
  try {
    known = dwgDecodeCurveEntity(f, ctx, out) || dwgDecodeTextEntity(f, ctx, out) ||
            dwgDecodePolylineEntity(f, ctx, out) || dwgDecodeDimensionEntity(f, ctx, out) ||
            dwgDecodeBlockEntity(f, ctx, out) || dwgDecodeHatchEntity(f, ctx, out) ||
            dwgDecodeMLeaderEntity(f, ctx, out) || dwgDecodeMeshEntity(f, ctx, out) ||
            dwgDecodeTableRecord(f, ctx, out) || dwgDecodeNonEntityObject(f, ctx, out);
  } catch (const OdError& e) {
    // The reader's warning names the type of what it skips.
    const std::string what = e.what();
    const std::size_t colon = what.find(": ");
    throw OdError(e.code(),
                  OdString(out.typeName + ": " + (colon == std::string::npos ? what : what.substr(colon + 2))));
  }
  if (!known && out.typeName == "DBCOLOR") {
    out.isColor = true;
    out.color = f.data.color();
  }
  if (!known && !out.object) {
    // Proxies and classes the kit does not interpret are kept by name, skipped by their size.
    if (f.common.isEntity) {
      // What they show is the graphics they store, if any.
      std::string graphics;
      if (f.graphicsBytes > 0 && f.graphicsBytes <= kMaxStoredGraphics) {
        DwgBitReader g(buffer, bufferSize, f.graphicsBit, f.graphicsBit + f.graphicsBytes * 8, ctx.version);
        graphics.resize(static_cast<std::size_t>(f.graphicsBytes));
        g.rawBytes(reinterpret_cast<std::uint8_t*>(graphics.data()), graphics.size());
      }
      if (f.common.type == DwgType::kProxyEntity) {
        auto p = OdDbProxyEntity::createObject();
        p->originalDxfName = OdString(out.typeName);
        p->graphicsData = std::move(graphics);
        out.object = p;
      } else {
        auto u = OdDbUnknownEntity::createObject();
        u->typeName = OdString(out.typeName);
        u->graphicsData = std::move(graphics);
        if (f.common.type == DwgType::kRegion || f.common.type == DwgType::kSolid3d || f.common.type == DwgType::kBody) {
          // Solids and their kin are drawn from the ACIS model they carry.
          DwgModelerData m = dwgReadModelerData(f.data);
          u->modelerData = std::move(m.model);
          u->modelerProblem = std::move(m.problem);
          if (u->modelerData.empty() && u->modelerProblem.empty() && dwgIsR2013Plus(ctx.version)) {
            // From 2013 the model is kept in the data storage, under the entity's handle.
            if (const std::string* stored = ctx.storage ? ctx.storage->model(f.common.handle) : nullptr)
              u->modelerData = *stored;
            else
              u->modelerProblem = "its ACIS model is not in the drawing's data storage";
          }
        }
        out.object = u;
      }
    } else {
      auto u = OdDbUnknownObject::createObject();
      u->typeName = OdString(out.typeName);
      out.object = u;
    }
  }
  // An entity with NaN or infinite numbers has no place to be drawn: it is skipped as damaged.
  if (f.common.isEntity && f.data.nonFiniteCount() > 0)
    throw OdError(eInvalidInput, "an entity holds numbers that are not finite");
  out.dataBitsLeft = f.data.bitsLeft();
  out.crcOk = f.crcOk;
  if (out.object) {
    if (f.common.isEntity)
      if (auto* e = dynamic_cast<OdDbEntity*>(out.object.get())) applyEntityCommon(*e, f.common, ctx);
    out.object->setExtensionDictionary(f.common.xdictionary);
  }
  return out;
}
