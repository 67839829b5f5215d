#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "kit/base/OdStreamBuf.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/gs/GsDisplayList.h"

class GsFinerListJob;
class GsVectorizer;

// The display lists of one database, made on first use and shared by every device that shows it
// (screen and print devices of one view).
class GsDrawingCache {
public:
  // workBudget: entities and block copies one list may visit (0: the vectorizer's default).
  // cancel: polled while lists are made; once true they stop growing (the caller drops them).
  explicit GsDrawingCache(const OdDbDatabase* db, std::size_t workBudget = 0,
                          const std::atomic<bool>* cancel = nullptr);
  // Lists as plotting draws them: layers not to plot left out, the table's styles applied.
  GsDrawingCache(const OdDbDatabase* db, bool plotGeneration, const OdRxObjectPtr& plotStyleTable,
                 std::size_t workBudget = 0, const std::atomic<bool>* cancel = nullptr);
  ~GsDrawingCache();
  // What a block draws (a layout's block or any other); made once.
  GsDisplayListPtr block(const OdDbObjectId& blockId);
  // The same with linetype patterns scaled by a factor (paper viewports); a few factors are
  // kept, others share the plain list.
  GsDisplayListPtr block(const OdDbObjectId& blockId, double linetypeFactor);
  // A list this cache made, or one like it cut finely enough for a view that shows `worldPerPixel`
  // drawing units per pixel: chords stay within about a pixel of their curves. Finer lists are
  // made on demand, one per block besides the plain one; a list that would not fit its bound
  // gives way to the coarser one, so nothing is lost.
  // Without `ready` a finer list is made here, before this returns (a printed page must be
  // complete). With it, a screen's frame never waits: the list is made on a worker while this
  // returns the list that is shown, and `ready` runs on that worker once a call can have it (the
  // view's owner schedules a repaint). A request for another level or block stops that worker.
  GsDisplayListPtr forScreen(const GsDisplayListPtr& list, double worldPerPixel,
                             const std::function<void()>& ready = {});
  // Cancels and joins the worker making a finer list (its list is dropped).
  void stopFinerLists();
  // While held, no worker starts: frames keep the lists they have (the database may change).
  void holdFinerLists(bool hold);
  // A finer list is being made on a worker.
  bool isMakingFinerList() const { return m_job != nullptr; }
  // While one lives, a frame of views these lists feed is being drawn: a worker making a finer
  // list waits meanwhile (on two cores it would take a core from the frame's bands).
  class FrameScope {
  public:
    explicit FrameScope(GsDrawingCache& cache) : m_count(cache.m_framesDrawing) { m_count.fetch_add(1); }
    ~FrameScope() { m_count.fetch_sub(1); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

  private:
    std::atomic<int>& m_count;
  };
  bool isDrawingFrame() const { return m_framesDrawing.load() > 0; }
  std::int32_t layerTag(const OdDbObjectId& layerId);
  // Every tag a viewport freezing the layer freezes (the layer's own, and the pairs it is in that
  // the lists made so far met).
  std::vector<std::int32_t> layerTagsHolding(const OdDbObjectId& layerId);
  const OdDbDatabase* database() const { return m_db; }
  bool isPlotGeneration() const { return m_plot; }
  const OdRxObject* plotStyleTable() const { return m_table.get(); }
  std::size_t workBudget() const { return m_workBudget; }
  // The flag lists made from now on poll (null: none).
  void setCancelFlag(const std::atomic<bool>* cancel);

private:
  const OdDbDatabase* m_db;
  bool m_plot = false;
  OdRxObjectPtr m_table;
  std::size_t m_workBudget = 0;
  std::unique_ptr<GsVectorizer> m_vectorizer;
  std::map<OdDbHandle, GsDisplayListPtr> m_blocks;
  std::map<std::pair<OdDbHandle, double>, GsDisplayListPtr> m_scaledBlocks;
  // What each list was made from: block, linetype factor, detail level.
  struct Origin {
    OdDbHandle block = 0;
    double linetypeFactor = 1;
    int detail = 0;
    std::weak_ptr<const GsDisplayList> list;  // an address reused by another list is not this one
  };
  std::map<const GsDisplayList*, Origin> m_origins;
  void remember(const GsDisplayListPtr& list, OdDbHandle block, double linetypeFactor, int detail);
  // Finer lists by block, linetype factor and level: those some view still shows, and the two
  // made last (a view that asked for one may not have come back for it yet).
  struct Detailed {
    GsDisplayListPtr list;
    std::uint64_t made = 0;  // order of making
  };
  std::map<std::tuple<OdDbHandle, double, int>, Detailed> m_detailed;
  std::uint64_t m_detailedMade = 0;
  // The coarsest detail level that did not fit its budget, per block and linetype factor.
  std::map<std::pair<OdDbHandle, double>, int> m_tooFine;
  GsDisplayListPtr plain(const Origin& o);
  int m_hasPatterns = -1;  // unknown yet
  bool hasPatterns();
  // The worker making a finer list (one at a time), and what it brings once done.
  std::atomic<int> m_framesDrawing{0};
  std::unique_ptr<GsFinerListJob> m_job;
  bool m_holdFiner = false;
  void takeFinishedJob(bool wait);
  void keepFinerList(const GsDisplayListPtr& made, bool tooFine, OdDbHandle block, double linetypeFactor, int detail);
};

// The drawing context the kit asks while it renders: which database, whether a plot is being
// generated and which plot style table applies. Its owner embeds it; reference counting does not
// apply (addRef and release do nothing).
class OdGiContextForDbDatabase {
public:
  OdGiContextForDbDatabase();
  virtual ~OdGiContextForDbDatabase();

  void addRef() {}
  void release() {}

  virtual void setDatabase(OdDbDatabase* db);
  OdDbDatabase* getDatabase() const { return m_pDb; }
  void enableGsModel(bool enable) { m_bGsModel = enable; }
  bool useGsModel() const { return m_bGsModel; }
  void setPlotGeneration(bool plot) { m_bPlotGeneration = plot; }
  // A flag that, once true, stops the vectorizing of lists made from now on (a worker asked to
  // stop); lists cut short that way are incomplete, so the caller drops them. Null for none.
  void setCancelFlag(const std::atomic<bool>* flag) { m_pCancel = flag; }
  bool isPlotGeneration() const { return m_bPlotGeneration; }

  // Loads the module "PlotStyleServices" and has its services read the table from the stream;
  // the table is kept (null when the stream holds none or the module is missing).
  virtual void loadPlotStyleTable(OdStreamBuf* stream);
  const OdRxObjectPtr& plotStyleTable() const { return m_pPlotStyleTable; }
  void setPlotStyleTable(const OdRxObjectPtr& table) { m_pPlotStyleTable = table; }

  // Stops the worker making a finer list of the current database. A hold also lets none start
  // until it is released (holds nest): take one before the database may change.
  void stopFinerLists();
  void holdFinerLists();
  void releaseFinerLists();

  // Display lists of the current database (null without one); while a plot is generated, the
  // lists of plotting (with the current plot style table).
  std::shared_ptr<GsDrawingCache> drawingCache();
  // Takes lists made elsewhere (a worker that read the drawing) as this context's own, so the
  // views set up next only draw. Refused (false) unless they are screen lists of the current
  // database made with this context's work budget. From now on they poll this context's cancel
  // flag, not the worker's.
  bool adoptDrawingCache(std::shared_ptr<GsDrawingCache> cache);
  // Work allowed for one display list (entities and block copies visited); 0 keeps the kit's
  // default. A thumbnail may want less than a full view.
  void setWorkBudget(std::size_t visits) { m_workBudget = visits; }
  std::size_t workBudget() const { return m_workBudget; }

private:
  OdDbDatabase* m_pDb = nullptr;
  bool m_bGsModel = false;
  bool m_bPlotGeneration = false;
  std::size_t m_workBudget = 0;
  const std::atomic<bool>* m_pCancel = nullptr;
  OdRxObjectPtr m_pPlotStyleTable;
  std::shared_ptr<GsDrawingCache> m_cache;
  std::shared_ptr<GsDrawingCache> m_plotCache;
  int m_finerHolds = 0;
};

// While alive, no worker reads the context's database for finer lists: the database may change.
class GsFinerListsHold {
public:
  explicit GsFinerListsHold(OdGiContextForDbDatabase& context) : m_context(context) { context.holdFinerLists(); }
  ~GsFinerListsHold() { m_context.releaseFinerLists(); }
  GsFinerListsHold(const GsFinerListsHold&) = delete;
  GsFinerListsHold& operator=(const GsFinerListsHold&) = delete;

private:
  OdGiContextForDbDatabase& m_context;
};
