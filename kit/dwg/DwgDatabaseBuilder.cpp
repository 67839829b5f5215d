#include "kit/dwg/DwgDatabaseBuilder.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "kit/base/OdError.h"
#include "kit/base/OdParallel.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dwg/DwgObjectTypes.h"
#include "kit/dwg/DwgWarnings.h"
#include "kit/dwg/DwgXRecord.h"
#include "kit/services/OdDbHostAppServices.h"

DwgDatabaseBuilder::DwgDatabaseBuilder(DwgFile& file, OdDbDatabase* db, DwgWarnings& warnings, unsigned threads)
    : m_file(file), m_db(db), m_warnings(warnings), m_threads(threads) {
  m_ctx.version = file.version();
  m_ctx.codePage = file.header().windowsCodePage;
  m_ctx.db = db;
  m_ctx.vars = &file.vars();
}

std::uint32_t DwgDatabaseBuilder::indexOf(std::uint64_t h) const {
  if (!m_denseIndex.empty()) return h < m_denseIndex.size() ? m_denseIndex[h] : kNoIndex;
  return m_index.find(h);
}

void DwgDatabaseBuilder::VisitMarks::next(std::size_t size) {
  if (marks.size() < size) marks.resize(size, 0);
  if (++stamp == 0) {
    std::fill(marks.begin(), marks.end(), 0);
    stamp = 1;
  }
}

void DwgDatabaseBuilder::build() {
  decodeAll();
  if (const OdDbHostAppServices* host = m_db->appServices(); host && host->isCancelled()) throw UserBreak();
  applyColorBooks();
  buildHeader();
  buildTables();
  buildBlocks();
  // Only the blocks needed these; the database grows on.
  decltype(m_byOwner)().swap(m_byOwner);
  m_listMarks = VisitMarks();
  addLooseObjects();
  buildDictionaries();
  attachXData();
  // Files before 2018 keep MTEXT columns in extended data; it needs every entity in place. The
  // kind is checked first: a cast per object costs more than the rest of these passes.
  for (const DwgObjectLinks& d : m_decoded) {
    if (!d.object) continue;
    const OdDbKind kind = d.object->kind();
    if (kind == OdDbKind::kMText && !d.object->xdata().empty())
      mtextColumnsFromXData(static_cast<OdDbMText&>(*d.object));
    else if (d.isEntity && (kind == OdDbKind::kAttribute || kind == OdDbKind::kAttributeDefinition))
      dwgMultiLineAttributesFromRecords(*d.object);
    else if (kind == OdDbKind::kMlineStyle)
      // Multiline style elements of 2018 name their linetype by handle only.
      for (OdDbMlineStyle::Element& e : static_cast<OdDbMlineStyle&>(*d.object).elements)
        if (auto lt = e.linetypeId.openAs<OdDbLinetypeTableRecord>(); lt && e.linetypeName.isEmpty())
          e.linetypeName = lt->name;
  }
  resolveHeaderNames();
  m_db->ensureLayouts();
}

void DwgDatabaseBuilder::decodeAll() {
  const DwgObjectMap& map = m_file.objectMap();
  // Objects decode independently from their offsets, so slices of the map are decoded on all
  // cores; the index, the owners' lists and the warnings are then made in map order, as a
  // one-by-one read makes them. Only objects that decoded are kept, and of those only their
  // links, so a map that names one object many times costs no more than the file.
  constexpr std::size_t kSlice = 16384, kPerTask = 64;
  // Room for every object the map names, as far as the buffer could hold them (no object takes
  // less than a few bytes).
  const std::size_t expected = std::min<std::size_t>(map.order.size(), m_file.objectDataSize() / 8 + 1);
  m_decoded.reserve(expected);
  std::uint64_t maxHandle = 0;
  for (std::uint64_t h : map.order) maxHandle = std::max(maxHandle, h);
  if (maxHandle < 4 * std::uint64_t(expected) + 65536)
    m_denseIndex.assign(static_cast<std::size_t>(maxHandle) + 1, kNoIndex);
  else
    m_index.reserve(expected);
  struct Result {
    DwgObjectLinks links;
    std::string error;
    bool ok = false, crcOk = true;
  };
  BigArray<Result> slice;
  // Objects of big drawings come from an arena of huge pages: thousands of page faults and heap
  // calls fewer. Small drawings keep to the heap, which wastes no chunk on them.
  constexpr std::size_t kArenaFrom = 10000;
  if (map.order.size() >= kArenaFrom) m_arena = std::make_unique<OdDbObjectArena>();
  const OdDbHostAppServices* host = m_db->appServices();
  for (std::size_t start = 0; start < map.order.size(); start += kSlice) {
    if (host && host->isCancelled()) throw UserBreak();
    const std::size_t n = std::min(kSlice, map.order.size() - start);
    slice.clear();
    slice.resize(n);
    odParallelFor((n + kPerTask - 1) / kPerTask, m_threads, [&](std::size_t task) {
      std::optional<OdDbObjectArena::Scope> arena;
      if (m_arena) arena.emplace(*m_arena);
      for (std::size_t i = task * kPerTask; i < std::min(n, (task + 1) * kPerTask); ++i) {
        const std::uint64_t h = map.order[start + i];
        try {
          DwgDecoded d = dwgDecodeObject(m_file.objectData(), m_file.objectDataSize(), map.offsets[start + i],
                                         m_file.classes(), m_ctx, h);
          slice[i].crcOk = d.crcOk;
          slice[i].links = dwgKeepLinks(std::move(d));
          slice[i].ok = true;
        } catch (const OdError& e) {
          slice[i].error = e.what();
        }
      }
    });
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t h = map.order[start + i];
      Result& r = slice[i];
      if (!r.ok) {
        m_warnings.warn("DWG: object " + dwgHandleText(h) + " is damaged and was skipped (" + r.error + ")");
        continue;
      }
      DwgObjectLinks& d = r.links;
      if (!r.crcOk) ++m_crcMismatches;
      // Owned entities are indexed once here so that blocks find theirs without rescanning.
      // A handle the map lists twice keeps its first object.
      const std::uint32_t index = std::uint32_t(m_decoded.size());
      if (!m_denseIndex.empty()) {
        if (m_denseIndex[h] != kNoIndex) continue;
        m_denseIndex[h] = index;
      } else if (m_index.insert(h, index) != kNoIndex) {
        continue;
      }
      if (d.isEntity) m_byOwner[d.entMode == 0 ? d.owner : ~std::uint64_t(d.entMode)].push_back(index);
      m_decoded.push_back(std::move(d));
    }
    // The bytes of the objects decoded so far are let go while the rest decode: no object of
    // the map lies below the lowest offset still to come.
    const auto rest = map.offsets.begin() + std::ptrdiff_t(start + n);
    if (rest != map.offsets.end()) m_file.discardObjectDataBelow(*std::min_element(rest, map.offsets.end()));
  }
  // What follows works on the records alone: the file's bytes are let go before the database
  // grows to its full size.
  BigArray<Result>().swap(slice);
  m_file.releaseObjectData();
  m_db->reserveObjects(m_db->numObjects() + m_decoded.size());
  if (m_crcMismatches) m_warnings.warn("DWG: " + std::to_string(m_crcMismatches) + " objects fail their CRC");
}

void DwgDatabaseBuilder::applyColorBooks() {
  for (DwgObjectLinks& d : m_decoded) {
    if (!d.extras || d.extras->colorBook == 0 || !d.object || !odDbIsEntityKind(d.object->kind())) continue;
    auto* e = static_cast<OdDbEntity*>(d.object.get());
    const DwgObjectLinks* c = find(d.extras->colorBook);
    if (!c || !c->more().isColor || !c->more().colorObject.trueColor) continue;
    const DwgColor& color = c->more().colorObject;
    e->color = dwgColor(true, color.rgb, d.extras->color);
    if (!color.name.empty())
      e->color.setColorName(m_ctx.text(color.book.empty() ? color.name : color.book + "$" + color.name));
  }
}
