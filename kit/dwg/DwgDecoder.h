#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbObject.h"
#include "kit/dwg/DwgHeaderVars.h"
#include "kit/dwg/DwgObjectFrame.h"

class DwgDataStorage;
class OdDbDatabase;

// What the decoders need besides the object: the version, the text code page, the database the
// ids point into and the header's linetype records (entities name ByLayer/ByBlock by flag).
struct DwgDecodeContext {
  DwgVersion version = DwgVersion::kR2000;
  int codePage = 0;  // Windows code page of the drawing's text
  OdDbDatabase* db = nullptr;
  const DwgHeaderVars* vars = nullptr;
  const DwgDataStorage* storage = nullptr;  // models of solids kept apart (2013 on)

  OdString text(const std::string& bytes) const;
  OdDbObjectId id(std::uint64_t handle) const { return OdDbObjectId(db, handle); }
};

// One decoded object: the database object (null for records the database does not keep as objects,
// such as BLOCK, ENDBLK, SEQEND and VERTEX) and the references the builder uses to assemble
// blocks, polylines, inserts, tables and dictionaries.
struct DwgDecoded {
  DwgObjectCommon common;
  OdDbObjectPtr object;
  std::string typeName;            // DXF type name (class name for types >= 500)
  std::uint64_t dataBitsLeft = 0;  // data bits the decoder did not read (a check of the layouts)
  bool crcOk = true;

  // Chains: first/last of a block's entities, an insert's attributes or a polyline's vertices.
  std::uint64_t first = 0, last = 0, seqend = 0;
  std::vector<std::uint64_t> owned;  // explicitly listed owned objects, in order
  // Block headers.
  std::uint64_t blockEntity = 0, endblkEntity = 0, layout = 0;
  // Control objects and dictionaries: entries (names for dictionaries).
  std::vector<std::uint64_t> entries;
  std::vector<OdString> entryNames;
  // Layouts: their block record.
  std::uint64_t layoutBlock = 0;
  // Colour objects (colour-book colours that entities name by handle).
  bool isColor = false;
  DwgColor color;
  // Vertices (the database keeps them inside their polyline).
  bool isVertex = false;
  OdDbPolylineVertex vertex;
};

// Decodes the object at the offset. Raises OdError when the object is damaged; the caller skips it.
DwgDecoded dwgDecodeObject(const std::uint8_t* buffer, std::size_t bufferSize, std::uint64_t offset,
                           const DwgClassTable& classes, const DwgDecodeContext& ctx, std::uint64_t expectedHandle = 0);

// Decoder groups (one per file); each returns false when the type is not its own.
bool dwgDecodeCurveEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodeTextEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodePolylineEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodeDimensionEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodeBlockEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodeHatchEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodeMLeaderEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodeMeshEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodeTableRecord(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);
bool dwgDecodeNonEntityObject(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out);

// From 2004 an owner lists what it owns (attributes, vertices) instead of a first/last chain: reads
// the count (a bitlong in the data) for readOwnedHandles.
std::uint32_t dwgReadOwnedCount(DwgBitReader& data, const DwgBitReader& handles);
// The owned handles (2004 and later) or the first and last of the chain (earlier), then the SEQEND.
void dwgReadOwnedChain(DwgObjectFrame& f, std::uint32_t ownedCount, DwgDecoded& out);

// Conversions shared by the decoders.
OdCmColor dwgColor(bool trueColor, std::uint32_t rgb, int aci);
inline OdGePoint3d dwgPt(const DwgPoint3& p) { return OdGePoint3d(p.x, p.y, p.z); }
inline OdGePoint2d dwgPt(const DwgPoint2& p) { return OdGePoint2d(p.x, p.y); }
inline OdGeVector3d dwgVec(const DwgPoint3& p) { return OdGeVector3d(p.x, p.y, p.z); }
// Rejects impossible element counts before anything is allocated: each element needs at least
// minBits of the reader's remaining data.
std::uint32_t dwgCheckedCount(std::int64_t count, const DwgBitReader& r, std::uint64_t minBits);
