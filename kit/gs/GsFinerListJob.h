#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <unordered_map>

#include "kit/db/OdDbDatabase.h"
#include "kit/gs/GsVectorizer.h"

// One block's list cut for a closer look, made on a thread of its own so that the frame that asked
// for it need not wait. The database is only read, and kept alive while the job runs; whoever may
// change it stops the job first (cancel and join).
class GsFinerListJob {
public:
  // Starts at once; `ready` runs on the worker when the list is done, never after a cancel.
  GsFinerListJob(const OdDbDatabase* db, OdDbHandle block, GsVectorizer::Options options,
                 std::unordered_map<OdDbHandle, std::int32_t> layerTags, std::function<void()> ready);
  // Cancels and joins.
  ~GsFinerListJob();
  GsFinerListJob(const GsFinerListJob&) = delete;
  GsFinerListJob& operator=(const GsFinerListJob&) = delete;

  OdDbHandle block() const { return m_block; }
  double linetypeFactor() const { return m_options.linetypeFactor; }
  int detail() const { return m_options.detail; }
  bool isDone() const { return m_done.load(std::memory_order_acquire); }

  // Waits for the worker. The list, or null when it did not fit its bound (the level is too fine
  // for this drawing) or the job was cancelled.
  GsDisplayListPtr finish();
  bool wasTooFine() const { return m_tooFine; }

  void cancel() { m_cancel.store(true, std::memory_order_relaxed); }

private:
  void run();

  OdSmartPtr<const OdDbDatabase> m_db;
  OdDbHandle m_block;
  GsVectorizer::Options m_options;
  std::unordered_map<OdDbHandle, std::int32_t> m_layerTags;
  std::function<void()> m_ready;
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_done{false};
  // Written by the worker, read after the join.
  GsDisplayListPtr m_list;
  bool m_tooFine = false;
  std::thread m_thread;
};
