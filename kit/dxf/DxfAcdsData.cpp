/*
 * Reads the ACDSDATA section into ACIS models keyed by entity handle, then gives them to the
 * unknown entities marked as waiting for one. The reader gathers a record's handle and binary
 * chunks until the next group 0 flushes them. dxfPlaceAcdsModels needs the entities already in
 * ctx.db.
 */
#include "kit/dxf/DxfAcdsData.h"

#include "kit/base/OdError.h"
#include "kit/db/OdDbAcisWireframe.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/dxf/DxfCursor.h"
#include "kit/dxf/DxfReaderContext.h"

namespace {

// Larger than any real model: the rest of a damaged record is left out.
constexpr std::size_t kMaxAcdsModel = 256u << 20;

// Trims trailing spaces and CRs, and leading spaces.
std::string_view acdsTrimmed(std::string_view v) {
  while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.remove_suffix(1);
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  return v;
}

}  // namespace

std::unordered_map<std::uint64_t, std::string> dxfReadAcdsData(DxfReaderContext& ctx) {
  // Records: "ACDSRECORD", then named values: "AcDbDs::ID" with the entity's handle (320), and
  // "ASM_Data" with its size (94) and its bytes in binary chunks (310).
  std::unordered_map<std::uint64_t, std::string> models;
  std::uint64_t handle = 0;
  std::string data;
  std::string_view value;  // the name of the value being read
  // Keeps a model only when it has a nonzero handle and readable data; a later record with the
  // same handle replaces the earlier one.
  auto flush = [&] {
    if (handle && odDbAcisLooksReadable(data)) models[handle] = std::move(data);
    handle = 0;
    data.clear();
    value = {};
  };
  DxfGroup g;
  while (ctx.reader.next(g)) {
    if (g.code == 0) {
      flush();
      if (acdsTrimmed(g.raw) == "ENDSEC") return models;
    } else if (g.code == 2) {
      value = acdsTrimmed(g.raw);
    } else if (g.code == 320 && value == "AcDbDs::ID") {
      // Parsed as hex. Text that does not parse gives 0, which flush drops.
      handle = std::strtoull(std::string(acdsTrimmed(g.raw)).c_str(), nullptr, 16);
    } else if (g.code == 310 && value == "ASM_Data" && data.size() < kMaxAcdsModel) {
      dxfAppendChunk(g, data);
    }
  }
  // Running out of input before ENDSEC is an error.
  throw OdError(eEndOfFile, OdString("section without ENDSEC"));
}

void dxfPlaceAcdsModels(DxfReaderContext& ctx, std::unordered_map<std::uint64_t, std::string>& models) {
  for (const OdDbObjectId& id : ctx.db->allObjectIds()) {
    auto* u = dynamic_cast<OdDbUnknownEntity*>(ctx.db->object(id.getHandle()));
    // Each pending entity loses its flag whether or not a model is found.
    if (!u || !u->modelerPending) continue;
    u->modelerPending = false;
    const auto it = models.find(id.getHandle());
    if (it != models.end()) {
      u->modelerData = std::move(it->second);
      // Erased so that the entry is not handed out again.
      models.erase(it);
      if (const std::string note = odDbAcisApproximatedEdges(u->modelerData); !note.empty())
        ctx.warn(OdString::format("%s %llX: %s", u->typeName.toUtf8().c_str(),
                                  static_cast<unsigned long long>(id.getHandle()), note.c_str()));
    } else {
      ctx.warn(OdString::format("%s %llX: its ACIS model is not in the file's data section; it is not drawn",
                                u->typeName.toUtf8().c_str(), static_cast<unsigned long long>(id.getHandle())));
    }
  }
}
