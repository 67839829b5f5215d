#include "kit/gs/OdGiContextForDbDatabase.h"

#include "kit/base/RxModule.h"
#include "kit/gs/GsVectorizer.h"
#include "plotstyle/OdPsPlotStyleServices.h"
#include "plotstyle/OdPsPlotStyleTable.h"

GsDrawingCache::GsDrawingCache(const OdDbDatabase* db) : m_db(db), m_vectorizer(std::make_unique<GsVectorizer>(db)) {}

GsDrawingCache::GsDrawingCache(const OdDbDatabase* db, bool plotGeneration, const OdRxObjectPtr& plotStyleTable)
    : m_db(db), m_plot(plotGeneration), m_table(plotStyleTable) {
  GsVectorizer::Options options;
  options.plotGeneration = plotGeneration;
  options.plotStyles = plotGeneration ? dynamic_cast<const OdPsPlotStyleTable*>(m_table.get()) : nullptr;
  m_vectorizer = std::make_unique<GsVectorizer>(db, options);
}

GsDrawingCache::~GsDrawingCache() = default;

GsDisplayListPtr GsDrawingCache::block(const OdDbObjectId& blockId) {
  auto it = m_blocks.find(blockId.getHandle());
  if (it != m_blocks.end()) return it->second;
  GsDisplayListPtr list = m_vectorizer->vectorizeBlock(blockId);
  m_blocks.emplace(blockId.getHandle(), list);
  return list;
}

std::int32_t GsDrawingCache::layerTag(const OdDbObjectId& layerId) { return m_vectorizer->layerTag(layerId.getHandle()); }

OdGiContextForDbDatabase::OdGiContextForDbDatabase() = default;
OdGiContextForDbDatabase::~OdGiContextForDbDatabase() = default;

void OdGiContextForDbDatabase::setDatabase(OdDbDatabase* db) {
  if (db != m_pDb) {
    m_cache.reset();
    m_plotCache.reset();
  }
  m_pDb = db;
}

std::shared_ptr<GsDrawingCache> OdGiContextForDbDatabase::drawingCache() {
  if (!m_pDb) return nullptr;
  if (m_bPlotGeneration) {
    if (!m_plotCache || m_plotCache->database() != m_pDb || m_plotCache->plotStyleTable() != m_pPlotStyleTable.get())
      m_plotCache = std::make_shared<GsDrawingCache>(m_pDb, true, m_pPlotStyleTable);
    return m_plotCache;
  }
  if (!m_cache || m_cache->database() != m_pDb) m_cache = std::make_shared<GsDrawingCache>(m_pDb);
  return m_cache;
}

void OdGiContextForDbDatabase::loadPlotStyleTable(OdStreamBuf* stream) {
  if (!stream) return;
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(kPlotStyleServicesModuleName, true);
  auto* services = dynamic_cast<OdPsPlotStyleServices*>(module.get());
  if (!services) return;
  OdPsPlotStyleTablePtr table = services->loadPlotStyleTable(stream);
  if (table) m_pPlotStyleTable = OdRxObjectPtr(table.get());
}
