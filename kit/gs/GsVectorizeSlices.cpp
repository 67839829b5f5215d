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
// other threads waiting.
constexpr std::size_t kSlicesPerThread = 4;
}  // namespace

struct GsVectorizer::Slice {
  std::unique_ptr<GsDisplayList> list;
  std::vector<OdDbHandle> newLayers;  // layers first met in this slice, in the order met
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

void GsVectorizer::drawSlice(const GsVectorizer& parent, const OdDbBlockTableRecord& block, std::size_t from,
                             std::size_t to, const Context& ctx, Slice& out) {
  // Every slice starts from the layers met before the walk, as if no other slice had run.
  m_layers = parent.m_layers;
  m_layerTags = parent.m_layerTags;
  m_blockStack = parent.m_blockStack;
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
    if (parent.m_layerTags.find(layer) == parent.m_layerTags.end()) met.emplace_back(tag, layer);
  std::sort(met.begin(), met.end());
  out.newLayers.clear();
  for (const auto& m : met) out.newLayers.push_back(m.second);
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
  const std::int32_t knownTags = std::int32_t(m_layerTags.size());

  // Slices have a share of the budgets each: those drawn at once hold no more than the walk on one
  // thread may. A slice cut by its share is drawn again below, where the real cut falls.
  GsVectorizer::Options sliceOptions = m_options;
  sliceOptions.maxVisits = std::max<std::size_t>(1, m_options.maxVisits / threads);
  sliceOptions.maxPoints = std::max<std::size_t>(1, m_options.maxPoints / threads);
  std::mutex idleLock;
  std::vector<std::unique_ptr<GsVectorizer>> idle;  // helpers keep their fonts from slice to slice
  std::atomic<std::size_t> spent{0}, spentPoints{0};
  odParallelFor(count, threads, [&](std::size_t i) {
    // Once the slices drawn have spent the budget, the walk is cut by now: no more are started.
    if (cancelled() || spent.load(std::memory_order_relaxed) > m_options.maxVisits ||
        spentPoints.load(std::memory_order_relaxed) >= m_options.maxPoints)
      return;
    std::unique_ptr<GsVectorizer> helper;
    {
      std::lock_guard<std::mutex> g(idleLock);
      if (!idle.empty()) {
        helper = std::move(idle.back());
        idle.pop_back();
      }
    }
    if (!helper) {
      helper.reset(new GsVectorizer(HelperOf{*this}));
      helper->m_options = sliceOptions;
    }
    Slice& s = slices[i];
    helper->drawSlice(*this, *block, begin(i), begin(i + 1), ctx, s);
    const std::size_t points = s.list->points().size();
    spent.fetch_add(s.visits + points, std::memory_order_relaxed);
    spentPoints.fetch_add(points, std::memory_order_relaxed);
    std::lock_guard<std::mutex> g(idleLock);
    idle.push_back(std::move(helper));
  });
  idle.clear();

  // The slices the walk on one thread would have drawn whole: each check it makes inside one
  // holds at the slice's end, as its work and points only grow.
  std::size_t taken = 0, visits = m_visits, points = m_out->points().size();
  for (; taken < count; ++taken) {
    const Slice& s = slices[taken];
    if (!s.whole) break;
    const std::size_t pointsAfter = points + s.list->points().size();
    if (visits + s.visits + pointsAfter > m_options.maxVisits || pointsAfter >= m_options.maxPoints ||
        pointsAfter > std::numeric_limits<std::uint32_t>::max())
      break;
    visits += s.visits;
    points = pointsAfter;
  }
  std::vector<GsDisplayList::Part> parts(taken);
  for (std::size_t i = 0; i < taken; ++i) {
    parts[i].list = slices[i].list.get();
    parts[i].retag.from = knownTags;
    for (OdDbHandle layer : slices[i].newLayers) parts[i].retag.to.push_back(layerTag(layer));
    m_visits += slices[i].visits;
  }
  m_out->append(parts);
  slices.reset();
  if (taken < count) {
    if (cancelled())
      m_truncated = true;
    else
      drawEntities(*block, begin(taken), n, ctx);
  }
  m_blockStack.pop_back();
  return true;
}
