#include "kit/gs/OdGiContextForDbDatabase.h"

#include <cmath>

#include "kit/base/RxModule.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/gs/GsFinerListJob.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/ps/OdPsPlotStyleServices.h"
#include "kit/ps/OdPsPlotStyleTable.h"

GsDrawingCache::GsDrawingCache(const OdDbDatabase* db, std::size_t workBudget, const std::atomic<bool>* cancel)
    : GsDrawingCache(db, false, OdRxObjectPtr(), workBudget, cancel) {}

GsDrawingCache::GsDrawingCache(const OdDbDatabase* db, bool plotGeneration, const OdRxObjectPtr& plotStyleTable,
                               std::size_t workBudget, const std::atomic<bool>* cancel)
    : m_db(db), m_plot(plotGeneration), m_table(plotStyleTable), m_workBudget(workBudget) {
  GsVectorizer::Options options;
  if (workBudget > 0) options.maxVisits = workBudget;
  options.cancel = cancel;
  options.plotGeneration = plotGeneration;
  options.plotStyles = plotGeneration ? dynamic_cast<const OdPsPlotStyleTable*>(m_table.get()) : nullptr;
  m_vectorizer = std::make_unique<GsVectorizer>(db, options);
}

GsDrawingCache::~GsDrawingCache() { stopFinerLists(); }

GsDisplayListPtr GsDrawingCache::block(const OdDbObjectId& blockId) {
  auto it = m_blocks.find(blockId.getHandle());
  if (it != m_blocks.end()) return it->second;
  GsDisplayListPtr list = m_vectorizer->vectorizeBlock(blockId);
  m_blocks.emplace(blockId.getHandle(), list);
  remember(list, blockId.getHandle(), 1, 0);
  return list;
}

bool GsDrawingCache::hasPatterns() {
  // Drawings whose linetypes are all continuous draw alike at every linetype scale.
  if (m_hasPatterns < 0) {
    m_hasPatterns = 0;
    if (auto* table = dynamic_cast<const OdDbLinetypeTable*>(m_db->object(m_db->getLinetypeTableId().getHandle())))
      for (const OdDbObjectId& id : table->recordIds())
        if (auto* lt = dynamic_cast<const OdDbLinetypeTableRecord*>(m_db->object(id.getHandle()));
            lt && lt->dashes.size() > 1)
          m_hasPatterns = 1;
  }
  return m_hasPatterns == 1;
}

GsDisplayListPtr GsDrawingCache::block(const OdDbObjectId& blockId, double linetypeFactor) {
  constexpr std::size_t kMaxScaledLists = 8;
  if (!(linetypeFactor > 0) || !std::isfinite(linetypeFactor) || std::fabs(linetypeFactor - 1) < 1e-9 || !hasPatterns())
    return block(blockId);
  // Factors that differ by less than a part in a thousand draw alike.
  const double key = std::exp(std::round(std::log(linetypeFactor) * 1000) / 1000);
  auto it = m_scaledBlocks.find({blockId.getHandle(), key});
  if (it != m_scaledBlocks.end()) return it->second;
  if (m_scaledBlocks.size() >= kMaxScaledLists) return block(blockId);
  GsVectorizer::Options options = m_vectorizer->options();
  options.linetypeFactor = linetypeFactor;
  block(blockId);  // the main vectorizer meets the block's layers first
  GsVectorizer scaled(m_db, options);
  // Layer tags must match the main vectorizer's, which the views freeze by.
  scaled.setLayerTags(m_vectorizer->layerTags());
  GsDisplayListPtr list = scaled.vectorizeBlock(blockId);
  m_scaledBlocks.emplace(std::make_pair(blockId.getHandle(), key), list);
  remember(list, blockId.getHandle(), key, 0);
  return list;
}

void GsDrawingCache::remember(const GsDisplayListPtr& list, OdDbHandle block, double linetypeFactor, int detail) {
  if (list) m_origins[list.get()] = Origin{block, linetypeFactor, detail, list};
}

GsDisplayListPtr GsDrawingCache::plain(const Origin& o) {
  OdDbObjectId id(const_cast<OdDbDatabase*>(m_db), o.block);
  return o.linetypeFactor == 1 ? block(id) : block(id, o.linetypeFactor);
}

GsDisplayListPtr GsDrawingCache::forScreen(const GsDisplayListPtr& list, double worldPerPixel,
                                           const std::function<void()>& ready) {
  constexpr int kMaxDetail = 6;
  takeFinishedJob(false);
  auto it = m_origins.find(list.get());
  if (it == m_origins.end() || it->second.list.lock() != list || !(worldPerPixel > 0) || !std::isfinite(worldPerPixel))
    return list;
  const Origin origin = it->second;
  // Each level quarters the chord error; the first one within a pixel is wanted.
  int detail = 0;
  for (double dev = m_vectorizer->deviation(); dev > worldPerPixel && detail < kMaxDetail; dev /= 4) ++detail;
  const auto key = std::make_pair(origin.block, origin.linetypeFactor);
  // A running worker is left alone here: another view of the same block (a paper layout's
  // viewports) may be waiting for its list.
  if (detail == origin.detail) return list;
  if (detail == 0) return plain(origin);
  if (auto d = m_detailed.find({origin.block, origin.linetypeFactor, detail}); d != m_detailed.end())
    return d->second.list;
  GsDisplayListPtr base = plain(origin);  // the main vectorizer meets the block's layers first
  // A list already cut by its budget would only be cut again, finer: every redraw at that zoom
  // would pay for a list that is thrown away. The same for a level that did not fit once.
  const auto failed = m_tooFine.find(key);
  if (base->isPartial() || (failed != m_tooFine.end() && detail >= failed->second))
    return origin.detail > detail ? list : base;
  GsVectorizer::Options options = m_vectorizer->options();
  options.linetypeFactor = origin.linetypeFactor;
  options.detail = detail;
  if (ready) {
    // Until the worker is done the view keeps what it shows: coarser chords, never a blank.
    if (m_job && m_job->block() == origin.block && m_job->linetypeFactor() == origin.linetypeFactor &&
        m_job->detail() == detail)
      return list;
    // A worker making a level nobody shows yet gives way to the level asked for now.
    stopFinerLists();
    options.yieldWhile = &m_framesDrawing;
    if (!m_holdFiner)
      m_job = std::make_unique<GsFinerListJob>(m_db, origin.block, options, m_vectorizer->layerTags(), ready);
    return list;
  }
  // The worker already making this very list is waited for; any other goes on beside this one.
  if (m_job && m_job->block() == origin.block && m_job->linetypeFactor() == origin.linetypeFactor &&
      m_job->detail() == detail) {
    takeFinishedJob(true);
    return forScreen(list, worldPerPixel);
  }
  // A view may be zoomed far in on a huge drawing: the finer list is made once per level reached.
  GsVectorizer fine(m_db, options);
  fine.setLayerTags(m_vectorizer->layerTags());
  GsDisplayListPtr made = fine.vectorizeBlock(OdDbObjectId(const_cast<OdDbDatabase*>(m_db), origin.block));
  const bool tooFine = !made || fine.wasTruncated();
  keepFinerList(tooFine ? nullptr : made, tooFine, origin.block, origin.linetypeFactor, detail);
  if (tooFine) return origin.detail > detail ? list : base;
  return made;
}

void GsDrawingCache::keepFinerList(const GsDisplayListPtr& made, bool tooFine, OdDbHandle block, double linetypeFactor,
                                   int detail) {
  const auto key = std::make_pair(block, linetypeFactor);
  if (tooFine) {
    if (auto failed = m_tooFine.find(key); failed == m_tooFine.end() || detail < failed->second)
      m_tooFine[key] = detail;
    return;
  }
  if (!made) return;
  m_detailed[{block, linetypeFactor, detail}] = Detailed{made, ++m_detailedMade};
  remember(made, block, linetypeFactor, detail);
  // Levels nobody shows any more go, but not the two made last: views of one block at two zooms
  // (a paper layout's viewports) each come back for their own.
  for (auto it = m_detailed.lower_bound({block, linetypeFactor, 0});
       it != m_detailed.end() && std::get<0>(it->first) == block && std::get<1>(it->first) == linetypeFactor;) {
    if (it->second.list.use_count() == 1 && it->second.made + 1 < m_detailedMade)
      it = m_detailed.erase(it);
    else
      ++it;
  }
}

void GsDrawingCache::takeFinishedJob(bool wait) {
  if (!m_job || (!wait && !m_job->isDone())) return;
  GsDisplayListPtr made = m_job->finish();
  keepFinerList(made, m_job->wasTooFine(), m_job->block(), m_job->linetypeFactor(), m_job->detail());
  m_job.reset();
}

void GsDrawingCache::stopFinerLists() { m_job.reset(); }

void GsDrawingCache::holdFinerLists(bool hold) {
  if (hold) stopFinerLists();
  m_holdFiner = hold;
}

void GsDrawingCache::setCancelFlag(const std::atomic<bool>* cancel) { m_vectorizer->setCancelFlag(cancel); }

std::int32_t GsDrawingCache::layerTag(const OdDbObjectId& layerId) {
  return m_vectorizer->layerTag(layerId.getHandle());
}

std::vector<std::int32_t> GsDrawingCache::layerTagsHolding(const OdDbObjectId& layerId) {
  m_vectorizer->layerTag(layerId.getHandle());
  return m_vectorizer->layerTagsHolding(layerId.getHandle());
}

OdGiContextForDbDatabase::OdGiContextForDbDatabase() = default;
OdGiContextForDbDatabase::~OdGiContextForDbDatabase() { stopFinerLists(); }

void OdGiContextForDbDatabase::stopFinerLists() {
  if (m_cache) m_cache->stopFinerLists();
  if (m_plotCache) m_plotCache->stopFinerLists();
}

void OdGiContextForDbDatabase::holdFinerLists() {
  ++m_finerHolds;
  if (m_cache) m_cache->holdFinerLists(true);
  if (m_plotCache) m_plotCache->holdFinerLists(true);
}

void OdGiContextForDbDatabase::releaseFinerLists() {
  if (m_finerHolds == 0 || --m_finerHolds > 0) return;
  if (m_cache) m_cache->holdFinerLists(false);
  if (m_plotCache) m_plotCache->holdFinerLists(false);
}

void OdGiContextForDbDatabase::setDatabase(OdDbDatabase* db) {
  if (db != m_pDb) {
    // A cache may outlive this context in a device; its worker must not outlive the database.
    stopFinerLists();
    m_cache.reset();
    m_plotCache.reset();
  }
  m_pDb = db;
}

std::shared_ptr<GsDrawingCache> OdGiContextForDbDatabase::drawingCache() {
  if (!m_pDb) return nullptr;
  if (m_bPlotGeneration) {
    if (!m_plotCache || m_plotCache->database() != m_pDb || m_plotCache->plotStyleTable() != m_pPlotStyleTable.get() ||
        m_plotCache->workBudget() != m_workBudget) {
      if (m_plotCache) m_plotCache->stopFinerLists();
      m_plotCache = std::make_shared<GsDrawingCache>(m_pDb, true, m_pPlotStyleTable, m_workBudget, m_pCancel);
      m_plotCache->holdFinerLists(m_finerHolds > 0);
    }
    return m_plotCache;
  }
  if (!m_cache || m_cache->database() != m_pDb || m_cache->workBudget() != m_workBudget) {
    if (m_cache) m_cache->stopFinerLists();
    m_cache = std::make_shared<GsDrawingCache>(m_pDb, m_workBudget, m_pCancel);
    m_cache->holdFinerLists(m_finerHolds > 0);
  }
  return m_cache;
}

bool OdGiContextForDbDatabase::adoptDrawingCache(std::shared_ptr<GsDrawingCache> cache) {
  if (!cache || !m_pDb || cache->database() != m_pDb || cache->isPlotGeneration() ||
      cache->workBudget() != m_workBudget)
    return false;
  cache->setCancelFlag(m_pCancel);
  if (m_cache && m_cache != cache) m_cache->stopFinerLists();
  cache->holdFinerLists(m_finerHolds > 0);
  m_cache = std::move(cache);
  return true;
}

void OdGiContextForDbDatabase::loadPlotStyleTable(OdStreamBuf* stream) {
  if (!stream) return;
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(kPlotStyleServicesModuleName, true);
  auto* services = dynamic_cast<OdPsPlotStyleServices*>(module.get());
  if (!services) return;
  OdPsPlotStyleTablePtr table = services->loadPlotStyleTable(stream);
  if (table) m_pPlotStyleTable = OdRxObjectPtr(table.get());
}
