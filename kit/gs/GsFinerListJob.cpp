#include "kit/gs/GsFinerListJob.h"

#include <algorithm>

#include "kit/base/OdParallel.h"

GsFinerListJob::GsFinerListJob(const OdDbDatabase* db, OdDbHandle block, GsVectorizer::Options options,
                               std::unordered_map<OdDbHandle, std::int32_t> layerTags, std::function<void()> ready)
    : m_db(db), m_block(block), m_options(options), m_layerTags(std::move(layerTags)), m_ready(std::move(ready)) {
  // The worker polls only its own flag: a list that a cancel cut short is never handed out.
  m_options.cancel = &m_cancel;
  // The window goes on drawing frames meanwhile: the list leaves them a core of their own, or
  // on two cores a frame would wait behind the list's slices on both.
  if (m_options.threads == 0) m_options.threads = std::max(1u, odHardwareThreads() - 1);
  m_thread = std::thread([this] { run(); });
}

GsFinerListJob::~GsFinerListJob() {
  cancel();
  if (m_thread.joinable()) m_thread.join();
}

void GsFinerListJob::run() {
  GsVectorizer fine(m_db.get(), m_options);
  // Layer tags must match the cache's, which the views freeze by.
  fine.setLayerTags(m_layerTags);
  GsDisplayListPtr made = fine.vectorizeBlock(OdDbObjectId(const_cast<OdDbDatabase*>(m_db.get()), m_block));
  const bool cancelled = m_cancel.load(std::memory_order_relaxed);
  if (!cancelled) {
    if (made && !fine.wasTruncated()) {
      // Its first frame would otherwise build the list's grid: that frame only draws.
      made->spatialIndex();
      m_list = std::move(made);
    } else
      m_tooFine = true;
  }
  m_done.store(true, std::memory_order_release);
  if (!cancelled && m_ready) m_ready();
}

GsDisplayListPtr GsFinerListJob::finish() {
  if (m_thread.joinable()) m_thread.join();
  return m_list;
}
