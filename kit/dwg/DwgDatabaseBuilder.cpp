#include "kit/dwg/DwgDatabaseBuilder.h"

#include <algorithm>
#include <unordered_set>

#include "kit/base/OdError.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dwg/DwgObjectTypes.h"
#include "kit/dwg/DwgWarnings.h"
#include "kit/dwg/DwgXRecord.h"

DwgDatabaseBuilder::DwgDatabaseBuilder(const DwgFile& file, OdDbDatabase* db, DwgWarnings& warnings)
    : m_file(file), m_db(db), m_warnings(warnings) {
  m_ctx.version = file.version();
  m_ctx.codePage = file.header().windowsCodePage;
  m_ctx.db = db;
  m_ctx.vars = &file.vars();
}

DwgDecoded* DwgDatabaseBuilder::find(std::uint64_t h) {
  auto it = m_decoded.find(h);
  return it == m_decoded.end() ? nullptr : &it->second;
}

void DwgDatabaseBuilder::build() {
  decodeAll();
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
  std::uint64_t damaged = 0;
  for (std::uint64_t h : map.order) {
    const std::uint64_t offset = map.offsets.at(h);
    try {
      DwgDecoded d =
          dwgDecodeObject(m_file.objectData(), m_file.objectDataSize(), offset, m_file.classes(), m_ctx, h);
      if (!d.crcOk) ++m_crcMismatches;
      if (d.object || d.common.isEntity || !d.entries.empty() || d.isVertex) {
        // Owned entities are indexed once here so that blocks find theirs without rescanning.
        if (d.common.isEntity) m_byOwner[d.common.entMode == 0 ? d.common.owner : ~std::uint64_t(d.common.entMode)].push_back(h);
      }
      m_decoded.emplace(h, std::move(d));
    } catch (const OdError& e) {
      ++damaged;
      m_warnings.warn("DWG: object " + dwgHandleText(h) + " is damaged and was skipped (" + e.what() + ")");
    }
  }
  (void)damaged;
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
