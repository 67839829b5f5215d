#include "kit/dwg/DwgDatabaseBuilder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

#include "kit/base/OdError.h"
#include "kit/base/OdParallel.h"
#include "kit/db/OdDbAcisWireframe.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbDrawOrder.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbProxyEntity.h"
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
  m_ctx.storage = &file.dataStorage();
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
  m_taken.assign(m_decoded.size(), false);
  applyColorBooks();
  buildHeader();
  buildTables();
  buildBlocks();
  // Only the blocks needed these; the database grows on.
  decltype(m_byOwner)().swap(m_byOwner);
  decltype(m_nextOwned)().swap(m_nextOwned);
  decltype(m_listed)().swap(m_listed);
  addLooseObjects();
  buildDictionaries();
  attachXData();
  // Files before 2018 keep MTEXT columns in extended data, and draw order tables sort blocks;
  // both need every entity in place. The kind is checked first: a cast per object costs more
  // than the rest of these passes. Finding
  // the few records concerned reads every object, so runs of records are searched on all cores;
  // they are then worked on in map order (a text claims the columns it links first). The
  // database holds the objects it keeps: the other records let go of theirs while at hand.
  constexpr std::size_t kPerRun = 4096;
  auto concerned = [](const DwgObjectLinks& d, OdDbKind kind) {
    return (kind == OdDbKind::kMText && !d.object->xdata().empty()) ||
           (d.isEntity && (kind == OdDbKind::kAttribute || kind == OdDbKind::kAttributeDefinition)) ||
           kind == OdDbKind::kMlineStyle || kind == OdDbKind::kSortentsTable;
  };
  std::vector<std::vector<std::uint32_t>> found((m_decoded.size() + kPerRun - 1) / kPerRun);
  odParallelFor(found.size(), m_threads, [&](std::size_t run) {
    const std::size_t end = std::min(m_decoded.size(), (run + 1) * kPerRun);
    for (std::size_t i = run * kPerRun; i < end; ++i) {
      DwgObjectLinks& d = m_decoded[i];
      d.extras.reset();
      if (!d.object) continue;
      if (concerned(d, d.object->kind()))
        found[run].push_back(std::uint32_t(i));
      else
        d.object.release();
    }
  });
  for (const std::vector<std::uint32_t>& run : found)
    for (std::uint32_t i : run) {
      const DwgObjectLinks& d = m_decoded[i];
      const OdDbKind kind = d.object->kind();
      if (kind == OdDbKind::kMText) {
        mtextColumnsFromXData(static_cast<OdDbMText&>(*d.object));
      } else if (kind == OdDbKind::kMlineStyle) {
        // Multiline style elements of 2018 name their linetype by handle only.
        for (OdDbMlineStyle::Element& e : static_cast<OdDbMlineStyle&>(*d.object).elements)
          if (auto lt = e.linetypeId.openAs<OdDbLinetypeTableRecord>(); lt && e.linetypeName.isEmpty())
            e.linetypeName = lt->name;
      } else if (kind == OdDbKind::kSortentsTable) {
        // Draw order ("send to back") once every entity is in its block.
        const auto& t = static_cast<const OdDbSortentsTable&>(*d.object);
        odDbApplyDrawOrder(*m_db, OdDbObjectId(m_db, t.block), t.rows);
      } else {
        dwgMultiLineAttributesFromRecords(*d.object);
      }
    }
  resolveHeaderNames();
  m_db->ensureLayouts();
}

void DwgDatabaseBuilder::decodeAll() {
  const DwgObjectMap& map = m_file.objectMap();
  // Objects decode independently from their offsets, so runs of the map are decoded on all cores
  // straight into their records, and merged in map order while later runs still decode: the
  // index, the owners' lists and the warnings come out as a one-by-one read makes them. Merged
  // records move down over damaged objects and handles met before, so a map that names one
  // object many times costs no more than its records.
  constexpr std::size_t kPerTask = 64;
  const std::size_t count = map.order.size(), tasks = (count + kPerTask - 1) / kPerTask;
  // Room for every object the map names, as far as the buffer could hold them (no object takes
  // less than a few bytes); a longer map is decoded in windows of that many.
  const std::size_t expected = std::min<std::size_t>(count, m_file.objectDataSize() / 8 + 1);
  const std::size_t window = (expected + kPerTask - 1) / kPerTask;
  m_decoded.reserve(window * kPerTask);
  // The lowest offset from each run on: the file's bytes below it are let go once every run
  // before it is decoded, whether or not merged.
  std::vector<std::uint64_t> lowestFrom(tasks + 1, ~std::uint64_t(0));
  constexpr std::uint64_t kDiscardStep = std::uint64_t(1) << 18;  // a call per 256 KB, not per run
  // Runs whose objects lie far apart (a file that wrote a few objects late, at low offsets) are
  // decoded first, when the map is decoded in one window: left in place, an object far below the
  // others would hold every byte above it until the end of the read. They count for no lowest
  // offset.
  std::vector<std::uint32_t> early;
  std::vector<char> isEarly(tasks, 0);
  // The first window's records (megabytes of fresh pages, zero as a record's default is) are
  // faulted in while the index is prepared.
  odParallelFor(2, m_threads, [&](std::size_t job) {
    if (job == 0) {
      m_decoded.resize(std::min(count, window * kPerTask));
      auto* bytes = reinterpret_cast<volatile char*>(m_decoded.data());
      for (std::size_t at = 0; at < m_decoded.size() * sizeof(DwgObjectLinks); at += 4096) bytes[at] = 0;
      return;
    }
    m_index.prepare(map.order, expected);
    std::vector<std::uint64_t> runLowest(tasks, ~std::uint64_t(0));
    for (std::size_t t = 0; t < tasks; ++t) {
      std::uint64_t highest = 0;
      for (std::size_t i = t * kPerTask; i < std::min(count, (t + 1) * kPerTask); ++i) {
        runLowest[t] = std::min(runLowest[t], map.offsets[i]);
        highest = std::max(highest, map.offsets[i]);
      }
      if (window >= tasks && highest - runLowest[t] > kDiscardStep) {
        isEarly[t] = 1;
        early.push_back(std::uint32_t(t));
      }
    }
    for (std::size_t t = tasks; t-- > 0;)
      lowestFrom[t] = std::min(lowestFrom[t + 1], isEarly[t] ? ~std::uint64_t(0) : runLowest[t]);
  });
  std::atomic<std::uint64_t> discarded{0};
  const std::unique_ptr<std::atomic<bool>[]> decoded(new std::atomic<bool>[tasks]);
  for (std::size_t t = 0; t < tasks; ++t) decoded[t].store(false, std::memory_order_relaxed);
  std::atomic<std::size_t> decodedBefore{0};  // every run before it is decoded
  // A run held up (a busy machine) keeps the bytes above it: the others decode no further than
  // 16,384 objects past it, waiting asleep so that it gets the core.
  constexpr std::size_t kAhead = 256;
  std::mutex aheadLock;
  std::condition_variable aheadMoved;
  std::atomic<int> waiting{0};
  std::atomic<bool> failed{false};
  auto wakeWaiting = [&] {
    if (waiting.load() == 0) return;
    std::lock_guard<std::mutex> g(aheadLock);
    aheadMoved.notify_all();
  };
  auto waitUntilNear = [&](std::size_t task) {
    if (task < decodedBefore.load() + kAhead) return;
    std::unique_lock<std::mutex> g(aheadLock);
    ++waiting;
    aheadMoved.wait(g, [&] { return task < decodedBefore.load() + kAhead || failed.load(); });
    --waiting;
    // The run that failed comes back to the caller; this one is not decoded.
    if (failed.load()) throw UserBreak();
  };
  auto letGoBelowDecoded = [&] {
    std::size_t t = decodedBefore.load();
    bool moved = false;
    while (t < tasks && decoded[t].load(std::memory_order_acquire))
      if (decodedBefore.compare_exchange_weak(t, t + 1)) ++t, moved = true;
    if (moved) wakeWaiting();
    // No object of the map below this offset is still to decode.
    const std::uint64_t below = lowestFrom[t];
    std::uint64_t was = discarded.load();
    if (below != ~std::uint64_t(0) && below >= was + kDiscardStep && discarded.compare_exchange_strong(was, below))
      m_file.discardObjectDataBelow(below);
  };
  // What a run's decoding leaves for its merge, by object: decoded (and its CRC), or why not.
  enum : std::uint8_t { kDamaged, kDecoded, kDecodedBadCrc };
  std::vector<std::uint8_t> state(count);
  std::vector<std::vector<std::string>> errors(tasks);  // a run's damaged objects in order
  // Merges run on any thread; the host hears the warnings on the calling one, in map order.
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex pendingLock;
  std::vector<std::string> pending;
  std::atomic<bool> hasPending{false};
  auto flushPending = [&] {
    std::lock_guard<std::mutex> g(pendingLock);
    for (const std::string& w : pending) m_warnings.warn(w);
    pending.clear();
    hasPending.store(false, std::memory_order_relaxed);
  };
  auto warnDamaged = [&](std::string text) {
    std::lock_guard<std::mutex> g(pendingLock);
    if (std::this_thread::get_id() == caller) {
      for (const std::string& w : pending) m_warnings.warn(w);
      pending.clear();
      m_warnings.warn(text);
    } else {
      pending.push_back(std::move(text));
    }
    hasPending.store(!pending.empty(), std::memory_order_relaxed);
  };
  // A solid whose model cannot be drawn, or has edges drawn only as straight lines, is named,
  // once, where it comes in the map.
  auto warnModeler = [&](std::uint64_t h, const DwgObjectLinks& d) {
    auto* u = dynamic_cast<OdDbUnknownEntity*>(d.object.get());
    if (!u) return;
    if (u->modelerProblem.empty()) {
      if (const std::string note = odDbAcisApproximatedEdges(u->modelerData); !note.empty())
        warnDamaged("DWG: " + u->typeName.toUtf8() + " " + dwgHandleText(h) + ": " + note);
      return;
    }
    warnDamaged("DWG: " + u->typeName.toUtf8() + " " + dwgHandleText(h) + ": " + u->modelerProblem + "; it is not drawn");
    std::string().swap(u->modelerProblem);
  };
  // Objects of big drawings come from an arena of huge pages: thousands of page faults and heap
  // calls fewer. Small drawings keep to the heap, which wastes no chunk on them. Knowing how many
  // objects come, the arena keeps the last chunk's room off huge pages.
  constexpr std::size_t kArenaFrom = 10000;
  if (count >= kArenaFrom) m_arena = std::make_unique<OdDbObjectArena>(count);
  const OdDbHostAppServices* host = m_db->appServices();
  // Taken here, on the reading thread, for the threads that decode.
  const std::atomic<bool>* cancel = host ? host->cancelFlag() : nullptr;
  // How far decoding is, in hundredths of the map, for the host's meter.
  OdDbHostAppProgressMeter* meter = m_db->appServices() ? m_db->appServices()->progressMeter() : nullptr;
  std::size_t metered = 0;
  if (meter && tasks > 0) meter->setLimit(100);
  // Entities mostly come in long runs of one owner: the last owner's records are kept at hand.
  // The links are written only for entities, so the rest of the array is never touched.
  m_nextOwned.resize(count);
  std::uint64_t lastOwner = 0;
  OwnedRecords* lastOwned = nullptr;
  std::size_t merged = 0;  // records kept so far
  for (std::size_t first = 0; first < tasks; first += window) {
    const std::size_t last = std::min(tasks, first + window);
    // Object i of the window decodes into record base + i, at or above where it is merged to.
    const std::size_t base = merged, from = first * kPerTask, to = std::min(count, last * kPerTask);
    m_decoded.resize(base + (to - from));
    auto decodeRun = [&](std::size_t t) {
      if (cancel && cancel->load(std::memory_order_relaxed)) throw UserBreak();
      std::optional<OdDbObjectArena::Scope> arena;
      if (m_arena) arena.emplace(*m_arena);
      // Taken once into this thread: the thread merging writes beside these (the builder's index,
      // the loop's counters), and read again after every object they would cost a cache miss each.
      const DwgDecodeContext ctx = m_ctx;
      const std::uint8_t* const data = m_file.objectData();
      const std::size_t dataSize = m_file.objectDataSize();
      const DwgClassTable& classes = m_file.classes();
      DwgObjectLinks* const records = m_decoded.data() + base;
      const std::size_t begin = (first + t) * kPerTask, end = std::min(count, begin + kPerTask), at = from;
      std::vector<std::string>& runErrors = errors[first + t];
      for (std::size_t i = begin; i < end; ++i) {
        try {
          DwgDecoded d = dwgDecodeObject(data, dataSize, map.offsets[i], classes, ctx, map.order[i]);
          state[i] = d.crcOk ? kDecoded : kDecodedBadCrc;
          records[i - at] = dwgKeepLinks(std::move(d));
        } catch (const OdError& e) {
          runErrors.emplace_back(e.what());
        }
      }
    };
    auto decode = [&](std::size_t t) {
      if (isEarly[first + t]) return;  // decoded before the others
      waitUntilNear(first + t);
      try {
        decodeRun(t);
      } catch (...) {
        failed = true;
        wakeWaiting();
        throw;
      }
      decoded[first + t].store(true, std::memory_order_release);
      letGoBelowDecoded();
      if (hasPending.load(std::memory_order_relaxed) && std::this_thread::get_id() == caller) flushPending();
    };
    auto merge = [&](std::size_t t) {
      // Merges never overlap, so the meter hears one step at a time.
      if (meter)
        for (const std::size_t done = (first + t + 1) * 100 / tasks; metered < done; ++metered) meter->meterProgress();
      const auto& taskErrors = errors[first + t];
      auto error = taskErrors.begin();
      for (std::size_t i = (first + t) * kPerTask; i < std::min(count, (first + t + 1) * kPerTask); ++i) {
        const std::uint64_t h = map.order[i];
        DwgObjectLinks& d = m_decoded[base + i - from];
        if (state[i] == kDamaged) {
          warnDamaged("DWG: object " + dwgHandleText(h) + " is damaged and was skipped (" + *error + ")");
          ++error;
          continue;
        }
        if (state[i] == kDecodedBadCrc) ++m_crcMismatches;
        if (d.type >= DwgType::kRegion && d.type <= DwgType::kBody) warnModeler(h, d);
        // Owned entities are indexed once here so that blocks find theirs without rescanning.
        // A handle the map lists twice keeps its first object.
        const std::uint32_t index = std::uint32_t(merged);
        if (!m_index.file(h)) {
          d = DwgObjectLinks();
          continue;
        }
        if (&d != &m_decoded[merged]) m_decoded[merged] = std::move(d);
        const DwgObjectLinks& kept = m_decoded[merged++];
        if (kept.isEntity) {
          const std::uint64_t owner = kept.entMode == 0 ? kept.owner : ~std::uint64_t(kept.entMode);
          if (!lastOwned || owner != lastOwner) {
            lastOwned = &m_byOwner[owner];
            lastOwner = owner;
          }
          m_nextOwned[index] = kNoIndex;
          if (lastOwned->last == kNoIndex)
            lastOwned->first = index;
          else
            m_nextOwned[lastOwned->last] = index;
          lastOwned->last = index;
          ++lastOwned->size;
        }
      }
    };
    if (first == 0 && !early.empty())
      odParallelFor(early.size(), m_threads, [&](std::size_t k) {
        decodeRun(early[k]);
        decoded[early[k]].store(true, std::memory_order_release);
      });
    odParallelForInOrder(last - first, m_threads, decode, merge);
    m_decoded.resize(merged);
  }
  flushPending();
  // What follows works on the records alone: the file's bytes are let go before the database
  // grows to its full size.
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
