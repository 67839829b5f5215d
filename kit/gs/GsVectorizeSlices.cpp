// A big block drawn on several threads: its top-level entities cut into slices, each drawn by a
// helper vectorizer into a list of its own, the lists joined in order. The joined list is the one
// the walk on one thread makes: layer tags are handed out in the order that walk meets the layers,
// and a slice is only taken where that walk would not have been cut by its budgets; from the first
// slice that could have been cut on, the rest is drawn on this thread as before.
#include "kit/gs/GsVectorizer.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "kit/base/OdParallel.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/text/TextFontResolver.h"

namespace {
// Several slices per thread, so that a slice dense with inserts or hatches does not leave the
// other threads waiting, and each slice waiting to be joined holds a small part of the list.
constexpr std::size_t kSlicesPerThread = 8;
}  // namespace

struct GsVectorizer::Slice {
  std::unique_ptr<GsDisplayList> list;
  std::vector<OdDbHandle> newLayers;  // layers first met in this slice, in the order met
  std::unordered_map<OdDbHandle, std::pair<OdDbHandle, OdDbHandle>> pairs;  // the slice's layer pairs
  std::size_t visits = 0;
  bool whole = false;  // drawn to its end, not cut by a budget or a cancel
};

GsVectorizer::GsVectorizer(HelperOf of)
    : m_db(of.parent.m_db),
      m_options(of.parent.m_options),
      m_deviation(of.parent.m_deviation),
      m_chordsPerCircle(of.parent.m_chordsPerCircle),
      m_pointSize(of.parent.m_pointSize),
      m_drawsAnything(of.parent.m_drawsAnything) {}

void GsVectorizer::drawSlice(const GsVectorizer& start, const OdDbBlockTableRecord& block, std::size_t from,
                             std::size_t to, const Context& ctx, Slice& out) {
  // Every slice starts from the layers met before the walk, as if no other slice had run.
  m_layers = start.m_layers;
  m_layerTags = start.m_layerTags;
  m_layerPairs = start.m_layerPairs;
  m_blockStack = start.m_blockStack;
  out.list = std::make_unique<GsDisplayList>();
  m_out = out.list.get();
  m_truncated = m_budgetExhausted = false;
  m_visits = 0;
  drawEntities(block, from, to, ctx);
  m_out = nullptr;
  out.visits = m_visits;
  // A slice shorter than the cancel's polling interval would never look at it.
  out.whole = !m_truncated && !cancelled();
  std::vector<std::pair<std::int32_t, OdDbHandle>> met;
  for (const auto& [layer, tag] : m_layerTags)
    if (start.m_layerTags.find(layer) == start.m_layerTags.end()) met.emplace_back(tag, layer);
  std::sort(met.begin(), met.end());
  out.newLayers.clear();
  for (const auto& m : met) out.newLayers.push_back(m.second);
  out.pairs = m_layerPairs;
}

bool GsVectorizer::drawInSlices(const OdDbObjectId& blockId, const Context& ctx) {
  auto* block = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(blockId.getHandle()));
  const unsigned threads = m_options.threads ? m_options.threads : odHardwareThreads();
  const std::size_t n = block ? block->entities.size() : 0;
  if (threads <= 1 || n < std::max<std::size_t>(m_options.parallelFrom, 2)) return false;
  // As drawBlockContents does: the block's own visit first (nothing is on the block stack yet).
  if (!countVisit()) return true;
  m_blockStack.assign(1, blockId.getHandle());
  const std::size_t count = std::min(n, std::size_t(threads) * kSlicesPerThread);
  auto begin = [&](std::size_t i) { return n * i / count; };
  std::unique_ptr<Slice[]> slices(new Slice[count]);

  // What the helpers start from, apart from this vectorizer, whose tags the joins extend meanwhile.
  // Slices have a share of the budgets each: those drawn at once hold no more than the walk on one
  // thread may. A slice cut by its share is drawn again below, where the real cut falls.
  GsVectorizer start(HelperOf{*this});
  start.m_layers = m_layers;
  start.m_layerTags = m_layerTags;
  start.m_layerPairs = m_layerPairs;
  start.m_blockStack = m_blockStack;
  start.m_options.maxVisits = std::max<std::size_t>(1, m_options.maxVisits / threads);
  start.m_options.maxPoints = std::max<std::size_t>(1, m_options.maxPoints / threads);
  const std::int32_t knownTags = std::int32_t(m_layerTags.size());
  std::mutex idleLock;
  std::vector<std::unique_ptr<GsVectorizer>> idle;  // helpers keep their fonts from slice to slice
  // The first slice not joined: from there on the walk goes on, on this thread.
  std::atomic<std::size_t> cut{count};
  // Work of the slices drawn, in any order: once it passes the budgets the walk is cut by now.
  std::atomic<std::size_t> spent{0}, spentPoints{0};
  odParallelForInOrder(
      count, threads,
      [&](std::size_t i) {
        if (i > cut.load() || cancelled() || spent.load() > m_options.maxVisits ||
            spentPoints.load() >= m_options.maxPoints)
          return;
        std::unique_ptr<GsVectorizer> helper;
        {
          std::lock_guard<std::mutex> g(idleLock);
          if (!idle.empty()) {
            helper = std::move(idle.back());
            idle.pop_back();
          }
        }
        if (!helper) helper.reset(new GsVectorizer(HelperOf{start}));
        Slice& s = slices[i];
        helper->drawSlice(start, *block, begin(i), begin(i + 1), ctx, s);
        spent += s.visits + s.list->points().size();
        spentPoints += s.list->points().size();
        std::lock_guard<std::mutex> g(idleLock);
        idle.push_back(std::move(helper));
      },
      [&](std::size_t i) {
        // Joined only where the walk on one thread would not have been cut: each check it makes
        // inside the slice holds at the slice's end, as its work and points only grow.
        Slice& s = slices[i];
        if (cut.load() < count) return;
        const std::size_t pointsAfter = m_out->points().size() + (s.list ? s.list->points().size() : 0);
        if (!s.whole || m_visits + s.visits + pointsAfter > m_options.maxVisits || pointsAfter >= m_options.maxPoints ||
            pointsAfter > std::numeric_limits<std::uint32_t>::max()) {
          cut.store(i);
          return;
        }
        std::vector<GsDisplayList::Part> part(1);
        part[0].list = s.list.get();
        part[0].retag.from = knownTags;
        for (OdDbHandle layer : s.newLayers) part[0].retag.to.push_back(layerTag(layer));
        m_layerPairs.insert(s.pairs.begin(), s.pairs.end());
        if (i == 0) {
          // Room for the whole list as the first slice foretells it: the joins would otherwise
          // copy the list each time it doubles, on one thread.
          const std::size_t scale = count + count / 4, most = m_options.maxPoints;
          m_out->reserve(std::min(s.list->primitives().size() * scale, most),
                         std::min(s.list->points().size() * scale, most));
        }
        m_out->append(part);
        m_visits += s.visits;
        s.list.reset();
      });
  idle.clear();
  slices.reset();
  m_out->releaseSpare();  // a first slice much denser than the rest foretold too much
  if (const std::size_t from = cut.load(); from < count) {
    if (cancelled())
      m_truncated = true;
    else
      drawEntities(*block, begin(from), n, ctx);
  }
  m_blockStack.pop_back();
  return true;
}
