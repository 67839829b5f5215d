#include "kit/dwg/DwgDatabaseBuilder.h"

#include <algorithm>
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

DwgDatabaseBuilder::DwgDatabaseBuilder(const DwgFile& file, OdDbDatabase* db, DwgWarnings& warnings, unsigned threads)
    : m_file(file), m_db(db), m_warnings(warnings), m_threads(threads) {
  m_ctx.version = file.version();
  m_ctx.codePage = file.header().windowsCodePage;
  m_ctx.db = db;
  m_ctx.vars = &file.vars();
}

DwgDecoded* DwgDatabaseBuilder::find(std::uint64_t h) {
  auto it = m_index.find(h);
  return it == m_index.end() ? nullptr : &m_decoded[it->second].second;
}

void DwgDatabaseBuilder::build() {
  decodeAll();
  if (const OdDbHostAppServices* host = m_db->appServices(); host && host->isCancelled()) throw UserBreak();
  applyColorBooks();
  buildHeader();
  buildTables();
  buildBlocks();
  addLooseObjects();
  buildDictionaries();
  attachXData();
  // Files before 2018 keep MTEXT columns in extended data; it needs every entity in place.
  for (const auto& [handle, d] : m_decoded)
    if (auto* m = dynamic_cast<OdDbMText*>(d.object.get()); m && !m->xdata.empty()) mtextColumnsFromXData(*m);
  for (const auto& [handle, d] : m_decoded)
    if (d.object && d.common.isEntity) dwgMultiLineAttributesFromRecords(*d.object);
  // Multiline style elements of 2018 name their linetype by handle only.
  for (const auto& [handle, d] : m_decoded)
    if (auto* style = dynamic_cast<OdDbMlineStyle*>(d.object.get()))
      for (OdDbMlineStyle::Element& e : style->elements)
        if (auto lt = e.linetypeId.openAs<OdDbLinetypeTableRecord>(); lt && e.linetypeName.isEmpty())
          e.linetypeName = lt->name;
  resolveHeaderNames();
  m_db->ensureLayouts();
}

void DwgDatabaseBuilder::decodeAll() {
  const DwgObjectMap& map = m_file.objectMap();
  // Objects decode independently from their offsets, so slices of the map are decoded on all
  // cores; the index, the owners' lists and the warnings are then made in map order, as a
  // one-by-one read makes them. Only objects that decoded are kept, so a map that names one
  // object many times costs no more than the file.
  constexpr std::size_t kSlice = 16384, kPerTask = 64;
  // Room for every object the map names, as far as the buffer could hold them (no object takes
  // less than a few bytes): growing the array later would move every record.
  const std::size_t expected = std::min<std::size_t>(map.order.size(), m_file.objectDataSize() / 8 + 1);
  m_decoded.reserve(expected);
  m_index.reserve(expected);
  std::vector<DwgDecoded> slice;
  std::vector<std::string> errors;
  std::vector<std::uint8_t> ok;
  const OdDbHostAppServices* host = m_db->appServices();
  for (std::size_t start = 0; start < map.order.size(); start += kSlice) {
    if (host && host->isCancelled()) throw UserBreak();
    const std::size_t n = std::min(kSlice, map.order.size() - start);
    slice.resize(n);
    errors.assign(n, std::string());
    ok.assign(n, 0);
    odParallelFor((n + kPerTask - 1) / kPerTask, m_threads, [&](std::size_t task) {
      for (std::size_t i = task * kPerTask; i < std::min(n, (task + 1) * kPerTask); ++i) {
        const std::uint64_t h = map.order[start + i];
        try {
          slice[i] = dwgDecodeObject(m_file.objectData(), m_file.objectDataSize(), map.offsets.at(h), m_file.classes(),
                                     m_ctx, h);
          ok[i] = 1;
        } catch (const OdError& e) {
          errors[i] = e.what();
        }
      }
    });
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t h = map.order[start + i];
      if (!ok[i]) {
        m_warnings.warn("DWG: object " + dwgHandleText(h) + " is damaged and was skipped (" + errors[i] + ")");
        continue;
      }
      DwgDecoded& d = slice[i];
      if (!d.crcOk) ++m_crcMismatches;
      // Owned entities are indexed once here so that blocks find theirs without rescanning.
      if (d.common.isEntity)
        m_byOwner[d.common.entMode == 0 ? d.common.owner : ~std::uint64_t(d.common.entMode)].push_back(h);
      // A handle the map lists twice keeps its first object.
      if (!m_index.emplace(h, std::uint32_t(m_decoded.size())).second) continue;
      m_decoded.emplace_back(h, std::move(d));
    }
  }
  if (m_crcMismatches) m_warnings.warn("DWG: " + std::to_string(m_crcMismatches) + " objects fail their CRC");
}

void DwgDatabaseBuilder::applyColorBooks() {
  for (auto& [handle, d] : m_decoded) {
    if (d.common.colorBook == 0 || !d.object) continue;
    auto* e = dynamic_cast<OdDbEntity*>(d.object.get());
    const DwgDecoded* c = find(d.common.colorBook);
    if (!e || !c || !c->isColor || !c->color.trueColor) continue;
    e->color = dwgColor(true, c->color.rgb, d.common.color);
    if (!c->color.name.empty())
      e->color.colorName = m_ctx.text(c->color.book.empty() ? c->color.name : c->color.book + "$" + c->color.name);
  }
}
