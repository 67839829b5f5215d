/*
 * Reads a whole DXF file held in memory into a new database. readDxf sets header defaults and a
 * DxfReaderContext, readSections walks the (0, SECTION) groups and hands each named section to its
 * reader, then dxfResolve runs and the next handle is set back below the range the reader used for
 * its own objects. The context carries the state every section reader shares: the group reader,
 * the database, name caches, held warnings and pending block references. A worker's context copies
 * main's reader and caches but looks names up only in a snapshot, so a name it cannot find marks
 * it `missed` instead of adding a record.
 */
#include "kit/dxf/DxfReader.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbLayout.h"
#include "kit/dxf/DxfAcdsData.h"
#include "kit/dxf/DxfFileBuffer.h"
#include "kit/dxf/DxfParallelSection.h"
#include "kit/dxf/DxfReaderContext.h"
#include "kit/dxf/DxfSectionItems.h"
#include "kit/dxf/DxfResolve.h"
#include "kit/services/OdDbHostAppServices.h"

// Objects the reader makes itself (tables and layers a file lacks, default records) get handles
// far above any the file uses until the whole file is read.
constexpr OdDbHandle kReaderOwnHandles = OdDbHandle(1) << 48;

DxfReaderContext::DxfReaderContext(std::string_view file, OdDbDatabase* database) : reader(file), db(database) {
  // Objects the reader creates before the file's handles are all known start at 2^48, so they
  // cannot take a handle a later file object claims.
  db->setNextHandle(kReaderOwnHandles);
}

// The caches are copied, so each worker starts with main's entries; modelsPending is a shared
// pointer, so a worker setting it is seen by main.
DxfReaderContext::DxfReaderContext(const DxfReaderContext& main, const DxfNameSnapshot& snapshot)
    : reader(main.reader),
      db(main.db),
      text(main.text),
      version(main.version),
      names(&snapshot),
      layerCache(main.layerCache),
      linetypeCache(main.linetypeCache),
      modelsPending(main.modelsPending) {}

void DxfReaderContext::warn(const OdString& message) {
  if (!heldWarnings) {
    db->addReadWarning(message);
  } else if (heldWarnings->warnings.size() < 1000) {
    heldWarnings->warnings.emplace_back(heldWarnings->items.size(), message);
  } else {
    ++heldWarnings->moreWarnings;
  }
}

bool DxfReaderContext::readRecord(DxfGroupReader& reader, DxfRecord& rec) {
  DxfGroup g;
  if (!reader.next(g)) return false;
  // Comments before the record's type group are skipped; any other non-zero code there means the
  // data is not at a record start and throws.
  while (g.code == 999)  // comments
    if (!reader.next(g)) return false;
  if (g.code != 0) throw OdError(eDxfInvalidGroupCode, OdString::format("group %d at %zu", g.code, reader.position()));
  rec.type = g.raw;
  while (!rec.type.empty() && (rec.type.back() == ' ' || rec.type.back() == '\t')) rec.type.remove_suffix(1);
  rec.position = reader.position();
  rec.offset = reader.groupStart();
  rec.line = reader.groupLine();
  rec.groups.clear();
  while (reader.next(g)) {
    if (g.code == 0) {
      // The next record's (0, type) group is pushed back so the following readRecord call starts
      // on it; 999 comments inside the record are dropped.
      reader.pushBack();
      break;
    }
    if (g.code != 999) rec.groups.push_back(g);
  }
  return true;
}

OdDbObjectId DxfReaderContext::add(const OdDbObjectPtr& obj, OdDbHandle h) {
  if (h != 0 && db->hasHandle(h)) {
    warn(OdString::format("duplicate handle %llX", static_cast<unsigned long long>(h)));
    h = 0;
  }
  // A duplicate was already set to 0 above; either way 0 lets the database pick a handle, and
  // maxFileHandle only grows from handles that are kept.
  if (h >= kReaderOwnHandles) h = 0;  // a file handle in the reader's own range: renumbered
  if (h > maxFileHandle) maxFileHandle = h;
  return db->addObject(obj, h);
}

OdSmartPtr<OdDbSymbolTable> DxfReaderContext::table(OdDbDatabase::Slot slot) {
  // The ids are listed in slot order, so the slot indexes the array directly; the range check
  // below keeps that index in bounds.
  OdDbObjectId ids[] = {db->getBlockTableId(),     db->getLayerTableId(),    db->getLinetypeTableId(),
                        db->getTextStyleTableId(), db->getViewportTableId(), db->getViewTableId(),
                        db->getDimStyleTableId(),  db->getUCSTableId(),      db->getRegAppTableId()};
  if (slot > OdDbDatabase::kRegAppTableSlot) return nullptr;
  if (auto t = ids[slot].openAs<OdDbSymbolTable>()) return t;
  OdSmartPtr<OdDbSymbolTable> t;
  switch (slot) {
    case OdDbDatabase::kBlockTableSlot: t = OdDbBlockTable::createObject(); break;
    case OdDbDatabase::kLayerTableSlot: t = OdDbLayerTable::createObject(); break;
    case OdDbDatabase::kLinetypeTableSlot: t = OdDbLinetypeTable::createObject(); break;
    case OdDbDatabase::kTextStyleTableSlot: t = OdDbTextStyleTable::createObject(); break;
    case OdDbDatabase::kViewportTableSlot: t = OdDbViewportTable::createObject(); break;
    case OdDbDatabase::kViewTableSlot: t = OdDbViewTable::createObject(); break;
    case OdDbDatabase::kDimStyleTableSlot: t = OdDbDimStyleTable::createObject(); break;
    case OdDbDatabase::kUCSTableSlot: t = OdDbUCSTable::createObject(); break;
    default: t = OdDbRegAppTable::createObject(); break;
  }
  // A missing table is created and registered in its slot, so the next call opens it instead of
  // creating another.
  db->setSlot(slot, db->addObject(t).getHandle());
  return t;
}

OdDbObjectId DxfReaderContext::layerId(std::string_view name) {
  std::string key(name);
  auto it = layerCache.find(key);
  if (it != layerCache.end()) return it->second;
  if (names) {
    // An empty name means layer "0". A miss is not cached, so every later lookup of that name on
    // this worker misses too and each such record is parsed again on main.
    OdDbObjectId id = snapshotLookup(names->layers, name.empty() ? OdString("0") : text.decode(name));
    if (id.isNull()) return missName();
    layerCache.emplace(std::move(key), id);
    return id;
  }
  OdString n = name.empty() ? OdString("0") : text.decode(name);
  auto t = table(OdDbDatabase::kLayerTableSlot);
  OdDbObjectId id = t->getAt(n);
  // On main an unknown layer is created, so an entity's layer id is never null here.
  if (id.isNull()) {
    auto layer = OdDbLayerTableRecord::createObject();
    layer->name = n;
    id = t->add(layer);
  }
  layerCache.emplace(std::move(key), id);
  return id;
}

OdDbObjectId DxfReaderContext::linetypeId(std::string_view name) {
  std::string key(name);
  auto it = linetypeCache.find(key);
  if (it != linetypeCache.end()) return it->second;
  if (names) {
    OdDbObjectId id = snapshotLookup(names->linetypes, text.decode(name));
    if (id.isNull()) id = names->byLayer;
    if (id.isNull()) return missName();
    linetypeCache.emplace(std::move(key), id);
    return id;
  }
  auto t = table(OdDbDatabase::kLinetypeTableSlot);
  OdDbObjectId id = t->getAt(text.decode(name));
  if (id.isNull()) {
    // Unknown names fall back to ByLayer, which is created when the table lacks it; the cache then
    // maps the unknown name to that record.
    id = t->getAt(OdString("ByLayer"));
    if (id.isNull()) {
      auto lt = OdDbLinetypeTableRecord::createObject();
      lt->name = OdString("ByLayer");
      id = t->add(lt);
    }
  }
  linetypeCache.emplace(std::move(key), id);
  return id;
}

OdDbObjectId DxfReaderContext::textStyleId(std::string_view name) {
  if (name.empty()) return OdDbObjectId();
  // A worker whose snapshot has no text style table treats every non-empty name as a miss, since
  // main would look in a table it creates.
  if (names) return names->haveTextStyles ? snapshotLookup(names->textStyles, text.decode(name)) : missName();
  return table(OdDbDatabase::kTextStyleTableSlot)->getAt(text.decode(name));
}

OdDbObjectId DxfReaderContext::dimStyleId(std::string_view name) {
  if (name.empty()) return OdDbObjectId();
  if (names) return names->haveDimStyles ? snapshotLookup(names->dimStyles, text.decode(name)) : missName();
  return table(OdDbDatabase::kDimStyleTableSlot)->getAt(text.decode(name));
}

OdDbObjectId DxfReaderContext::blockId(const OdString& name) const {
  auto t = db->getBlockTableId().openAs<OdDbBlockTable>();
  // Null when there is no block table yet, as well as for an unknown name.
  return t ? t->getAt(name) : OdDbObjectId();
}

void dxfSkipSection(DxfReaderContext& ctx) {
  DxfGroup g;
  while (ctx.reader.next(g))
    if (g.code == 0 && g.raw.substr(0, 6) == "ENDSEC") return;
  throw OdError(eEndOfFile, OdString("section without ENDSEC"));
}

namespace {

void readSections(DxfReaderContext& ctx) {
  DxfGroup g;
  bool any = false;
  bool inStrayRun = false;
  std::unordered_map<std::uint64_t, std::string> models;  // solids' models of the data section
  while (ctx.reader.next(g)) {
    if (g.code == 999) continue;
    if (g.code != 0) {
      // Some writers put header variables after the header's ENDSEC: skipped, one warning a run.
      if (!any) throw OdError(eDxfInvalidGroupCode, OdString::format("group %d at %zu", g.code, ctx.reader.position()));
      if (!inStrayRun)
        ctx.warn(OdString::format("group %d at %zu outside any section skipped", g.code, ctx.reader.position()));
      inStrayRun = true;
      continue;
    }
    inStrayRun = false;
    std::string_view v = g.raw;
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    // A trailing space is trimmed before comparing, so "EOF " also ends the read.
    if (v == "EOF") break;
    if (v != "SECTION") continue;  // stray groups between sections are skipped
    DxfGroup name;
    if (!ctx.reader.next(name)) throw OdError(eEndOfFile);
    if (name.code != 2)
      throw OdError(eDxfInvalidGroupCode, OdString::format("section name at %zu", ctx.reader.position()));
    std::string_view n = name.raw;
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    any = true;
    if (n == "HEADER")
      dxfReadHeader(ctx);
    else if (n == "TABLES")
      dxfReadTables(ctx);
    else if (n == "BLOCKS")
      dxfReadBlocks(ctx);
    else if (n == "ENTITIES")
      dxfReadEntities(ctx);
    else if (n == "OBJECTS")
      dxfReadObjects(ctx);
    else if (n == "ACDSDATA")
      models = dxfReadAcdsData(ctx);
    else
      dxfSkipSection(ctx);  // CLASSES, THUMBNAILIMAGE
  }
  if (!any) throw OdError(eInvalidDrawing, OdString("no DXF sections"));
  // Solid models from the data section are placed only when some solid left its model pending.
  if (ctx.modelsPending->load(std::memory_order_relaxed)) dxfPlaceAcdsModels(ctx, models);
}

}  // namespace

namespace {

OdDbDatabasePtr readDxf(std::string_view data, OdDbHostAppServices* host, unsigned threads, std::size_t pieceBytes) {
  if (data.size() > kDxfMaxFileSize) throw OdError(eOutOfMemory, OdString("DXF file too large"));
  // A file under a megabyte is read sooner on this thread than helpers can be woken and fed.
  constexpr std::size_t kThreadsFrom = std::size_t(1) << 20;
  // Only when the caller left both threads and pieceBytes at 0; an explicit count or piece size
  // keeps threads for small files.
  if (threads == 0 && pieceBytes == 0 && data.size() < kThreadsFrom) threads = 1;
  auto db = OdSmartPtr<OdDbDatabase>::createObject();
  db->setAppServices(host);
  // These stand unless the HEADER section sets them.
  db->header().acadVer = OdString("AC1009");  // files without a header are R12 files
  db->header().dwgCodePage = OdString("ANSI_1252");
  DxfReaderContext ctx(data, db.get());
  if (host) {
    ctx.reader.setCancelFlag(host->cancelFlag());
    ctx.reader.setProgressMeter(host->progressMeter());
  }
  ctx.threads = threads;
  ctx.pieceBytes = pieceBytes;
  ctx.text.setEncoding(false, 0);
  readSections(ctx);
  ctx.reader.finishProgress();
  dxfResolve(ctx);
  OdDbHandle seed = db->header().handSeed;
  // The next handle is above every kept file handle or at the header's seed, whichever is higher;
  // a seed inside the reader's range is ignored. Example: max file handle 0x1A0 and seed 0x200
  // give 0x200; a seed of 2^48 gives 0x1A1.
  db->setNextHandle(std::max(ctx.maxFileHandle + 1, seed < kReaderOwnHandles ? seed : 0));
  return db;
}

}  // namespace

OdDbDatabasePtr odReadDxfData(std::string_view data, OdDbHostAppServices* host, unsigned threads) {
  return readDxf(data, host, threads, 0);
}

OdDbDatabasePtr dxfReadInPieces(std::string_view data, unsigned threads, std::size_t pieceBytes) {
  // No host, so no cancel flag or progress meter is set.
  return readDxf(data, nullptr, threads, pieceBytes);
}

OdDbDatabasePtr odReadDxf(OdStreamBuf* stream, OdDbHostAppServices* host, unsigned threads) {
  if (!stream) throw OdError(eNullObjectPointer);
  std::uint64_t len = stream->length();
  std::uint64_t pos = stream->tell();
  // The size limit is checked on the bytes from the current position on, before any of them are
  // copied.
  if (pos > len) throw OdError(eEndOfFile);
  if (len - pos > kDxfMaxFileSize) throw OdError(eOutOfMemory, OdString("DXF file too large"));
  // Bytes already in memory are read where they lie; the stream ends where the reader stops.
  if (auto* memory = dynamic_cast<OdMemoryStream*>(stream)) {
    const std::string_view view(reinterpret_cast<const char*>(memory->data().data()) + pos,
                                static_cast<std::size_t>(len - pos));
    // The stream is moved to its end since the view covers everything from pos.
    stream->seek(0, OdStreamBuf::kSeekFromEnd);
    return odReadDxfData(view, host, threads);
  }
  // Any other stream is read once into a buffer of its own, left unfilled until the read lands.
  const DxfFileBuffer data(static_cast<std::size_t>(len - pos));
  // A single getBytes call fills the buffer; the 32-bit count holds because the size is at most
  // kDxfMaxFileSize (2^30). An empty stream reads nothing and is parsed as empty data.
  if (data.size()) stream->getBytes(data.data(), static_cast<std::uint32_t>(data.size()));
  return odReadDxfData(std::string_view(data.data(), data.size()), host, threads);
}
