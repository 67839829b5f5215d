/*
 * Opens one object of the object stream and reads its common part. A reader on the object's size
 * fields finds the object's bounds, a temporary reader walks the type, handle, extended data and
 * entity graphics, and then the final data reader, an optional string stream reader (2007 and
 * later) and the handle reader are placed over the remaining bits. The entity or object common
 * fields are then read from data and handles in step, so the handle order below must match the
 * data flags read before it. dwgTypeName maps a read type back to its DXF name.
 */
#include "kit/dwg/DwgObjectFrame.h"

#include "kit/base/OdError.h"
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgDamage.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

// Reads blocks until a size of 0. Each block is a size, an APPID handle and that many raw bytes.
// The guard turns a damaged stream that never yields 0 into damage instead of an endless loop.
void readEed(DwgBitReader& r, std::vector<DwgEedBlock>& out) {
  for (int guard = 0;; ++guard) {
    const std::int16_t size = r.BS();
    if (size == 0) return;
    if (size < 0 || guard > 4096) dwgDamaged("impossible extended data");
    DwgEedBlock block;
    block.appHandle = r.H().value;
    // Checked before the resize, so a damaged size cannot allocate more than the object holds.
    if (static_cast<std::uint64_t>(size) * 8 > r.bitsLeft()) throw OdError(eEndOfFile, "extended data past the object");
    block.bytes.resize(static_cast<std::size_t>(size));
    r.rawBytes(block.bytes.data(), block.bytes.size());
    out.push_back(std::move(block));
  }
}

// Reactors and extension dictionary (the same in entities and objects).
void readOwnership(DwgObjectCommon& c, DwgBitReader& h, std::int32_t numReactors, bool xdicMissing) {
  // Every handle takes at least 8 bits, so a count needing more bits than are left cannot be real;
  // it is rejected before reserve can allocate for it.
  if (numReactors < 0 || static_cast<std::uint64_t>(numReactors) * 8 > h.bitsLeft())
    dwgDamaged("impossible reactor count");
  c.reactors.reserve(static_cast<std::size_t>(numReactors));
  for (std::int32_t i = 0; i < numReactors; ++i) c.reactors.push_back(h.H(c.handle).value);
  // Before 2004 xdicMissing is always false, so the extension dictionary handle is always read.
  if (!xdicMissing) c.xdictionary = h.H(c.handle).value;
}

}  // namespace

DwgObjectFrame dwgOpenObject(const std::uint8_t* buffer, std::size_t bufferSize, std::uint64_t offset,
                             DwgVersion version, const DwgClassTable& classes, std::uint64_t expectedHandle) {
  // The size field needs at least 2 bytes.
  if (offset + 2 > bufferSize) throw OdError(eEndOfFile, "object outside the file");
  // The object's size is not known yet, so this reader runs to the end of the buffer.
  DwgBitReader head(buffer, bufferSize, offset * 8, static_cast<std::uint64_t>(bufferSize) * 8, version);
  const std::uint32_t size = head.MS();
  std::uint64_t handleBits = 0;
  if (dwgIsR2010Plus(version)) handleBits = head.MCu();
  // start is the byte after the size fields, and size counts bytes from there. For example, offset
  // 100 with a 2-byte size of 40 gives start 102 and end 142, where the CRC's two bytes sit.
  const std::uint64_t start = head.bitPos() / 8;
  if (size == 0 || start + size > bufferSize) throw OdError(eEndOfFile, "object runs past the end of the file");
  const std::uint64_t end = start + size;
  if (handleBits > static_cast<std::uint64_t>(size) * 8) dwgDamaged("handle stream larger than its object");

  // These readers are placeholders: data spans the whole object and handles is empty, and both are
  // replaced once the data size is known.
  DwgObjectFrame f{DwgObjectCommon{}, DwgBitReader(buffer, bufferSize, start * 8, end * 8, version),
                   DwgBitReader(buffer, bufferSize, end * 8, end * 8, version), 0, true};
  DwgObjectCommon& c = f.common;
  DwgBitReader& r = f.data;
  const bool r2000 = dwgIsR2000Plus(version);
  const bool r2004 = dwgIsR2004Plus(version);

  c.type = r.OT();
  // A type of 500 or more indexes the class table. A class whose DXF name has a fixed type takes
  // that type, so the same decoders serve it.
  if (c.type >= 500) {
    c.dwgClass = classes.forType(c.type);
    c.isEntity = c.dwgClass ? c.dwgClass->isEntity : false;
    if (c.dwgClass)
      if (const int fixed = dwgTypeOfClassName(c.dwgClass->dxfName.c_str())) c.type = fixed;
  } else {
    c.isEntity = dwgFixedTypeIsEntity(c.type);
  }
  // dataBits is the length of the data part in bits from start. From 2010 it is derived: a size of
  // 40 bytes with 64 handle bits gives 320 - 64 = 256. From 2000 it is stored here, and before
  // 2000 it is stored after the graphics.
  std::uint64_t dataBits = 0;
  if (dwgIsR2010Plus(version))
    dataBits = static_cast<std::uint64_t>(size) * 8 - handleBits;
  else if (r2000)
    dataBits = static_cast<std::uint32_t>(r.RL());
  c.handle = r.H().value;
  // Checked before the CRC and everything after it, so a wrong map entry costs little.
  if (expectedHandle != 0 && c.handle != expectedHandle) dwgDamaged("object carries another handle than the map's");
  // The CRC covers the bytes from offset, size fields included, up to end. When its two bytes lie
  // past the buffer, no check is made and crcOk keeps its initial value.
  if (end + 2 <= bufferSize) {
    const std::uint16_t stored = static_cast<std::uint16_t>(buffer[end] | (buffer[end + 1] << 8));
    f.crcOk = dwgCrc8(kDwgCrcSeed, buffer + offset, static_cast<std::size_t>(end - offset)) == stored;
  }
  readEed(r, c.eed);
  if (c.isEntity && r.B()) {
    // The image size is a BLL from 2010 and an RL before. The image is skipped, and only its
    // position and size are kept.
    const std::uint64_t imageSize = dwgIsR2010Plus(version) ? r.BLL() : static_cast<std::uint32_t>(r.RL());
    if (imageSize > r.bitsLeft() / 8) throw OdError(eEndOfFile, "entity graphics past the object");
    f.graphicsBit = r.bitPos();
    f.graphicsBytes = imageSize;
    r.skipBits(imageSize * 8);
  }
  if (!r2000) dataBits = static_cast<std::uint32_t>(r.RL());
  f.handleStart = start * 8 + dataBits;
  // The handle stream must start after what has been read and no later than the object's end.
  if (f.handleStart > end * 8 || f.handleStart < r.bitPos()) dwgDamaged("object data size outside the object");
  // The data reader stops where the handles begin; the handle reader takes the rest.
  std::uint64_t dataEnd = f.handleStart;
  std::shared_ptr<DwgBitReader> strings;
  if (dwgIsR2007Plus(version)) {
    // Text has its own stream at the end of the data; the flag bit closes the data.
    std::uint64_t strStart = 0, strEnd = 0;
    // The last bit before the handles flags the string stream, so the data stops one bit short.
    // When the stream is found, the data stops where the stream begins.
    dataEnd = f.handleStart > r.bitPos() ? f.handleStart - 1 : f.handleStart;
    if (dwgLocateStringStream(buffer, bufferSize, r.bitPos(), f.handleStart, strStart, strEnd)) {
      strings = std::make_shared<DwgBitReader>(buffer, bufferSize, strStart, strEnd, version);
      dataEnd = strStart;
    }
  }
  // The final data reader resumes where the temporary reader stopped, after the extended data and
  // graphics.
  f.data = DwgBitReader(buffer, bufferSize, r.bitPos(), dataEnd, version);
  f.data.setStringStream(strings);
  f.handles = DwgBitReader(buffer, bufferSize, f.handleStart, end * 8, version);
  DwgBitReader& d = f.data;
  DwgBitReader& h = f.handles;

  if (c.isEntity) {
    c.entMode = d.BB();
    const std::int32_t numReactors = d.BL();
    const bool xdicMissing = r2004 && d.B();
    if (dwgIsR2013Plus(version)) d.B();  // binary data in the data store
    bool byLayerLt = false;
    if (!r2000) byLayerLt = d.B();
    // From 2004 no link flag is stored and entities never name neighbours, so no previous or next
    // handles are read.
    c.noLinks = r2004 ? true : d.B();
    const DwgColor color = d.ENC();
    c.color = color.index;
    c.trueColor = color.trueColor;
    c.rgb = color.rgb;
    c.transparency = color.transparency;
    c.ltScale = d.BD();
    int materialFlags = 0;
    bool fullStyle = false, faceStyle = false, edgeStyle = false;
    if (r2000) {
      c.ltypeFlags = d.BB();
      c.plotStyleFlags = d.BB();
    } else {
      // Before 2000 one bit chooses between ByLayer and a stored linetype handle (3).
      c.ltypeFlags = byLayerLt ? 0 : 3;
    }
    if (dwgIsR2007Plus(version)) {
      materialFlags = d.BB();
      d.RC();  // shadow flags
    }
    if (dwgIsR2010Plus(version)) {
      fullStyle = d.B();
      faceStyle = d.B();
      edgeStyle = d.B();
    }
    // Only bit 0 of the stored short is kept.
    c.invisible = (d.BS() & 1) != 0;
    if (r2000) c.lineweight = d.RC();
    // Only entMode 0 stores an owner handle; paper and model space entities carry none.
    if (c.entMode == 0) c.owner = h.H(c.handle).value;
    readOwnership(c, h, numReactors, xdicMissing);
    if (!r2000) {
      c.layer = h.H(c.handle).value;
      if (c.ltypeFlags == 3) c.ltype = h.H(c.handle).value;
    }
    if (!c.noLinks) {
      c.prevEntity = h.H(c.handle).value;
      c.nextEntity = h.H(c.handle).value;
    }
    if (color.bookHandle) c.colorBook = h.H(c.handle).value;
    if (r2000) {
      c.layer = h.H(c.handle).value;
      if (c.ltypeFlags == 3) c.ltype = h.H(c.handle).value;
      // The material and visual style handles are read only to keep the handle stream in step.
      if (materialFlags == 3) h.H(c.handle);
      if (c.plotStyleFlags == 3) c.plotStyle = h.H(c.handle).value;
      if (fullStyle) h.H(c.handle);
      if (faceStyle) h.H(c.handle);
      if (edgeStyle) h.H(c.handle);
    }
  } else {
    const std::int32_t numReactors = d.BL();
    const bool xdicMissing = r2004 && d.B();
    if (dwgIsR2013Plus(version)) d.B();  // binary data in the data store
    // Non-entities always store their owner handle.
    c.owner = h.H(c.handle).value;
    readOwnership(c, h, numReactors, xdicMissing);
  }
  return f;
}

std::string dwgTypeName(const DwgObjectCommon& c) {
  // The class name comes first, so a class given a fixed type keeps its own DXF name. A type of
  // 500 or more with no class gives "UNKNOWN", and every fixed type not listed gives
  // "TABLE_CONTROL".
  if (c.dwgClass) return c.dwgClass->dxfName;
  if (c.type >= 500) return "UNKNOWN";
  switch (c.type) {
    case DwgType::kText: return "TEXT";
    case DwgType::kAttrib: return "ATTRIB";
    case DwgType::kAttdef: return "ATTDEF";
    case DwgType::kBlock: return "BLOCK";
    case DwgType::kEndblk: return "ENDBLK";
    case DwgType::kSeqend: return "SEQEND";
    case DwgType::kInsert: return "INSERT";
    case DwgType::kMInsert: return "INSERT";
    case DwgType::kVertex2d:
    case DwgType::kVertex3d:
    case DwgType::kVertexMesh:
    case DwgType::kVertexPFace:
    case DwgType::kVertexPFaceFace: return "VERTEX";
    case DwgType::kPolyline2d:
    case DwgType::kPolyline3d:
    case DwgType::kPolylinePFace:
    case DwgType::kPolylineMesh: return "POLYLINE";
    case DwgType::kArc: return "ARC";
    case DwgType::kCircle: return "CIRCLE";
    case DwgType::kLine: return "LINE";
    case DwgType::kDimOrdinate:
    case DwgType::kDimLinear:
    case DwgType::kDimAligned:
    case DwgType::kDimAng3Pt:
    case DwgType::kDimAng2Ln:
    case DwgType::kDimRadius:
    case DwgType::kDimDiameter: return "DIMENSION";
    case DwgType::kPoint: return "POINT";
    case DwgType::kFace3d: return "3DFACE";
    case DwgType::kSolid: return "SOLID";
    case DwgType::kTrace: return "TRACE";
    case DwgType::kShape: return "SHAPE";
    case DwgType::kViewport: return "VIEWPORT";
    case DwgType::kEllipse: return "ELLIPSE";
    case DwgType::kSpline: return "SPLINE";
    case DwgType::kRegion: return "REGION";
    case DwgType::kSolid3d: return "3DSOLID";
    case DwgType::kBody: return "BODY";
    case DwgType::kRay: return "RAY";
    case DwgType::kXline: return "XLINE";
    case DwgType::kDictionary: return "DICTIONARY";
    case DwgType::kOleFrame: return "OLEFRAME";
    case DwgType::kMText: return "MTEXT";
    case DwgType::kLeader: return "LEADER";
    case DwgType::kTolerance: return "TOLERANCE";
    case DwgType::kMLine: return "MLINE";
    case DwgType::kBlockHeader: return "BLOCK_RECORD";
    case DwgType::kLayer: return "LAYER";
    case DwgType::kStyle: return "STYLE";
    case DwgType::kLtype: return "LTYPE";
    case DwgType::kView: return "VIEW";
    case DwgType::kUcs: return "UCS";
    case DwgType::kVport: return "VPORT";
    case DwgType::kAppid: return "APPID";
    case DwgType::kDimstyle: return "DIMSTYLE";
    case DwgType::kVpEntHdr: return "VP_ENT_HDR";
    case DwgType::kGroup: return "GROUP";
    case DwgType::kMLineStyle: return "MLINESTYLE";
    case DwgType::kOle2Frame: return "OLE2FRAME";
    case DwgType::kLwPolyline: return "LWPOLYLINE";
    case DwgType::kHatch: return "HATCH";
    case DwgType::kXRecord: return "XRECORD";
    case DwgType::kPlaceholder: return "ACDBPLACEHOLDER";
    case DwgType::kLayout: return "LAYOUT";
    case DwgType::kProxyEntity: return "ACAD_PROXY_ENTITY";
    case DwgType::kProxyObject: return "ACAD_PROXY_OBJECT";
    default: return "TABLE_CONTROL";
  }
}
