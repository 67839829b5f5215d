/*
 * Splits a DXF record's groups into the properties every object shares and the rest, and builds
 * entities from records. dxfApplyCommon fills the head (handle, owner), the extension dictionary,
 * the xdata and, for entities, layer, linetype, colour and the like; every other group goes to
 * specific. dxfBuildEntity runs it on a probe OdDbUnknownEntity, has the builders make the entity
 * from the specific groups, then copies the probe's properties across. A record no builder knows
 * stays as the probe, keeping its graphics or ACIS model.
 */
#include <algorithm>

#include "kit/db/OdDbAcisWireframe.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dxf/DxfCursor.h"
#include "kit/dxf/DxfEntityBuilders.h"

void dxfViewportFromXData(OdDbViewport& vp);

namespace {

// Cap on items per application block.
constexpr std::size_t kMaxXDataItems = 4096;

// A 1001 starts a new application block, up to 256 blocks. Other groups join the last block, and
// are dropped when no block has begun or the last one is full.
void addXData(DxfReaderContext& ctx, OdDbObject& obj, const DxfGroup& g) {
  if (g.code == 1001) {
    if (obj.xdata().size() < 256) obj.mutableXData().push_back(OdDbXData{ctx.str(g), {}});
    return;
  }
  if (obj.xdata().empty() || obj.xdata().back().items.size() >= kMaxXDataItems) return;
  OdDbXDataItem item;
  item.code = g.code;
  switch (dxfValueType(g.code)) {
    case DxfValueType::kDouble: item.real = g.real(); break;
    case DxfValueType::kInt16:
    case DxfValueType::kInt32: item.integer = g.integer(); break;
    default: item.text = ctx.str(g); break;
  }
  auto& items = obj.mutableXData().back().items;
  // Points arrive as three groups (1010, 1020, 1030): fold y and z into the x item.
  if (g.code >= 1020 && g.code <= 1059 && !items.empty() && items.back().code == g.code - (g.code >= 1030 ? 20 : 10)) {
    (g.code >= 1030 ? items.back().point.z : items.back().point.y) = g.real();
    return;
  }
  // A 1010 item holds x. A following 1020 matches it because 1020 − 10 = 1010 and sets y; a 1030
  // matches because 1030 − 20 = 1010 and sets z. A 1020 with no 1010 before it stays an item of
  // its own.
  if (g.code >= 1010 && g.code <= 1019) item.point.x = g.real();
  items.push_back(std::move(item));
}

}  // namespace

void dxfApplyCommon(DxfReaderContext& ctx, const DxfRecord& rec, OdDbObject& obj, OdDbEntity* e,
                    std::vector<DxfGroup>& specific, DxfObjectHead& head) {
  specific.clear();
  std::string_view subclass;
  bool inXData = false;
  bool ownerSeen = false;
  int in102 = 0;  // 1 reactors or other, 2 extension dictionary
  bool layerSet = false, linetypeSet = false;
  for (const DxfGroup& g : rec.groups) {
    // Once xdata begins, every later group counts as xdata, even one below 1000.
    if (inXData || g.code >= 1000) {
      inXData = true;
      addXData(ctx, obj, g);
      continue;
    }
    if (g.code == 102 && subclass.substr(0, 11) == "AcDbXrecord") {
      specific.push_back(g);  // an xrecord's own data: its sections are marked by 102 groups
      continue;
    }
    if (g.code == 102) {
      std::string_view v = g.raw;
      // "{ACAD_XDICTIONARY" sets 2, any other "{" name sets 1, and the closing "}" resets to 0.
      // Groups inside are skipped, except a 360 inside the dictionary block.
      if (!v.empty() && v.front() == '{')
        in102 = v.find("ACAD_XDICTIONARY") != std::string_view::npos ? 2 : 1;
      else
        in102 = 0;
      continue;
    }
    if (in102) {
      if (in102 == 2 && g.code == 360) obj.setExtensionDictionary(g.handle());
      continue;
    }
    if (g.code == 100) {
      subclass = g.raw;
      specific.push_back(g);
      continue;
    }
    // Common properties sit before the first subclass marker (R12) or in AcDbEntity.
    bool headPart = subclass.empty() || subclass == "AcDbEntity";
    // The first 5 (or 105 while no handle is set) becomes the handle; later ones go to specific.
    if (g.code == 5 || (g.code == 105 && head.handle == 0)) {
      if (head.handle == 0)
        head.handle = g.handle();
      else
        specific.push_back(g);
      continue;
    }
    // Only the first 330 is the owner, and for non-entities only before any subclass marker; other
    // 330s go to specific.
    if (g.code == 330 && !ownerSeen && (subclass.empty() || e)) {
      ownerSeen = true;
      head.owner = g.handle();
      continue;
    }
    if (e && headPart) {
      switch (g.code) {
        case 8:
          e->setLayerId(ctx.layerId(g.raw));
          layerSet = true;
          continue;
        case 6:
          e->setLinetypeId(ctx.linetypeId(g.raw));
          linetypeSet = true;
          continue;
        case 62: {
          // Clamped, then its sign is dropped: -5 gives index 5. A colour already by colour is not
          // replaced.
          int aci = std::clamp(g.int32(), -32768, 32767);
          if (!e->color.isByColor()) e->color = OdCmColor::fromIndex(aci < 0 ? -aci : aci);
          continue;
        }
        case 420: {
          // 420 packs 0xRRGGBB, so 0x00FF8000 gives red 255, green 128, blue 0. The current ACI
          // index stays beside it, or 0 when the colour is not by ACI.
          std::uint32_t rgb = static_cast<std::uint32_t>(g.integer());
          int aci = e->color.isByACI() ? e->color.colorIndex() : 0;
          e->color = OdCmColor::fromIndex(aci);
          e->color.setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
          continue;
        }
        case 430: e->color.setColorName(ctx.str(g)); continue;
        case 370: e->lineWeight = static_cast<OdDb::LineWeight>(g.int32()); continue;
        case 48: e->linetypeScale = g.real(); continue;
        case 60: e->visibility = g.int32() ? OdDb::kInvisible : OdDb::kVisible; continue;
        case 67: e->inPaperSpace = g.int32() != 0; continue;
        // Only the low two bits are kept.
        case 380: e->plotStyleNameType = static_cast<OdDb::PlotStyleNameType>(g.int32() & 3); continue;
        case 390: e->setPlotStyleNameHandle(ctx.idOf(g.handle()).getHandle()); continue;
        case 440: e->transparency = g.int32(); continue;
        case 347: e->setMaterialHandle(ctx.idOf(g.handle()).getHandle()); continue;
        default: break;
      }
    }
    specific.push_back(g);
  }
  if (e) {
    // Layer "0" and linetype BYLAYER apply when the record names none. A linetype scale that is
    // not positive, is NaN or exceeds 1e12 becomes 1.
    if (!layerSet) e->setLayerId(ctx.layerId("0"));
    if (!linetypeSet) e->setLinetypeId(ctx.linetypeId("BYLAYER"));
    if (!(e->linetypeScale > 0) || e->linetypeScale > 1e12) e->linetypeScale = 1;
  }
}

OdSmartPtr<OdDbEntity> dxfBuildEntity(DxfReaderContext& ctx, const DxfRecord& rec, std::vector<DxfGroup>& specific,
                                      DxfObjectHead& head) {
  // Reset, because the probe pass fills it afresh.
  head = DxfObjectHead();
  // First the specific groups (the builders need the record's type-specific groups only), then the
  // common pass once more on the built entity to set the shared properties.
  OdSmartPtr<OdDbUnknownEntity> probe = OdDbUnknownEntity::createObject();
  dxfApplyCommon(ctx, rec, *probe, probe.get(), specific, head);
  OdSmartPtr<OdDbEntity> e = dxfBuildSimple(ctx, rec.type, specific);
  if (!e) e = dxfBuildComplex(ctx, rec.type, specific);
  if (!e) {
    // The type name is cut to 64 characters.
    probe->typeName = OdString(std::string(rec.type.substr(0, 64)));
    // Objects of other programs' classes keep the graphics they store for viewers that lack them;
    // solids and their kin their ACIS model, one line a group 1, continued by groups 3.
    std::string_view subclass;
    bool modeler = false;
    for (const DxfGroup& g : specific) {
      if (g.code == 100) {
        subclass = g.raw;
        modeler = modeler || subclass == "AcDbModelerGeometry";
      } else if (g.code == 310 && subclass == "AcDbEntity" && probe->graphicsData.size() < (64u << 20)) {
        dxfAppendChunk(g, probe->graphicsData);
      } else if ((g.code == 1 || g.code == 3) && subclass == "AcDbModelerGeometry" &&
                 probe->modelerData.size() < (256u << 20)) {
        // Each group 1 begins a new line; group 3 continues the current one.
        if (g.code == 1 && !probe->modelerData.empty()) probe->modelerData.push_back('\n');
        probe->modelerData += odDbAcisDecodeDxfLine(g.raw);
      }
    }
    if (!probe->modelerData.empty()) probe->modelerData.push_back('\n');
    // From 2013 the model is kept in the file's data section, which follows the entities.
    if (modeler && probe->modelerData.empty() && ctx.version >= 1027) {
      probe->modelerPending = true;
      ctx.modelsPending->store(true, std::memory_order_relaxed);
    } else if (modeler && !odDbAcisLooksReadable(probe->modelerData)) {
      ctx.warn(OdString::format("%s %llX: its ACIS model is not in a form this program reads; it is not drawn",
                                std::string(rec.type.substr(0, 64)).c_str(), static_cast<unsigned long long>(head.handle)));
    } else if (modeler) {
      if (const std::string note = odDbAcisApproximatedEdges(probe->modelerData); !note.empty())
        ctx.warn(OdString::format("%s %llX: %s", std::string(rec.type.substr(0, 64)).c_str(),
                                  static_cast<unsigned long long>(head.handle), note.c_str()));
    }
    return probe;
  }
  // Copy the common properties that the probe collected.
  OdDbEntity& d = *e;
  d.setLayerId(probe->layerId());
  d.setLinetypeId(probe->linetypeId());
  d.color = probe->color;
  d.linetypeScale = probe->linetypeScale;
  d.lineWeight = probe->lineWeight;
  d.visibility = probe->visibility;
  d.plotStyleNameType = probe->plotStyleNameType;
  d.setPlotStyleNameHandle(probe->plotStyleNameHandle());
  d.setMaterialHandle(probe->materialHandle());
  d.transparency = probe->transparency;
  d.inPaperSpace = probe->inPaperSpace;
  // The xdata moves out of the probe rather than being copied.
  d.setXData(probe->takeXData());
  d.setExtensionDictionary(probe->extensionDictionary().getHandle());
  // R12 files keep a paper viewport's view in its ACAD xdata.
  if (auto* vp = dynamic_cast<OdDbViewport*>(e.get()); vp && ctx.version < 1012) dxfViewportFromXData(*vp);
  return e;
}
