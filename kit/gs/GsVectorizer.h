#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/db/OdDbDatabase.h"
#include "kit/gs/GsDisplayList.h"
#include "kit/gs/GsTessellate.h"

class OdDbBlockReference;
class OdDbFcf;
class OdDbHatch;
class OdDbLeader;
class OdDbMLeader;
class OdDbLinetypeTableRecord;
class OdDbRasterImage;
class OdPsPlotStyleTable;
class TextFontResolver;

// Turns the entities of a layout block into a display list in world coordinates: colours by
// layer and by block resolved to colour indices (the device's palette gives them their RGB),
// lineweights resolved, layers off or frozen left out, blocks expanded with cycle and depth
// limits. Text, hatch patterns and linetype patterns are drawn by hooks (see GsTextHook).
class GsVectorizer {
public:
  // The lineweight "default" stands for, in hundredths of a millimetre.
  static constexpr int kDefaultLineweight = 25;
  // Default work for one list (see Options::maxVisits): a floor that every drawing gets, and an
  // allowance per object of the file so that big files are never cut. The largest drawings we
  // measured spend about 13 units per object; a tiny file that nests blocks into billions of
  // copies stops at the floor, within a few seconds and a couple of hundred megabytes.
  static constexpr std::size_t kWorkBudgetFloor = 8u * 1000 * 1000;
  static constexpr std::size_t kWorkBudgetPerObject = 64;
  static std::size_t defaultWorkBudget(const OdDbDatabase* db);

  struct Options {
    // Polled between entities; when it turns true the list stops growing.
    const std::atomic<bool>* cancel = nullptr;
    // Polled with `cancel`: while it is above zero (a window draws a frame that this list will not
    // be in) the walk waits, so that on few cores the frame has them all.
    const std::atomic<int>* yieldWhile = nullptr;
    // Output bound: no more points than this in one list.
    std::size_t maxPoints = 24u * 1024 * 1024;
    // Work bound for one list: entities and block copies visited plus points emitted. Nested
    // blocks multiply their references, so a small file can ask for more than any screen could
    // show; counting the output too bounds the list's memory, not only the walk.
    std::size_t maxVisits = 0;  // 0: defaultWorkBudget of the drawing
    // Plotting: layers not to plot and DEFPOINTS are left out, and the plot style table (when
    // given) sets colours, screening and lineweights.
    bool plotGeneration = false;
    const OdPsPlotStyleTable* plotStyles = nullptr;
    // Multiplies every linetype scale (paper viewports scaling their patterns to paper).
    double linetypeFactor = 1;
    // Lists for a closer look: each step cuts curves to a quarter of the chord error, with up to
    // twice the chords per circle (0: as fine as the drawing's whole extents need on screen).
    int detail = 0;
    // Threads that share the walk of one block (0: every core, 1: this thread alone). Blocks with
    // fewer top-level entities than parallelFrom are walked on this thread: below that, starting
    // the helpers costs more than they save.
    unsigned threads = 0;
    std::size_t parallelFrom = 4096;
  };

  // What an entity is drawn with after by-layer and by-block resolution.
  struct Traits {
    GsDisplayList::Attributes attrs;
    OdDbHandle layer = 0;  // effective layer (layer 0 inside a block takes the insert's)
    // Dash pattern (null: continuous) and the entity's own linetype scale.
    const OdDbLinetypeTableRecord* linetype = nullptr;
    double linetypeScale = 1;
    // Polylines whose pattern starts again at every vertex.
    bool linetypePerSegment = false;
    OdString plotStyleName;  // named plot style (tables by name)
  };

  explicit GsVectorizer(const OdDbDatabase* db);
  GsVectorizer(const OdDbDatabase* db, Options options);
  ~GsVectorizer();

  // Everything drawn by the entities of a block (a layout's block or any other). When the work
  // budget runs out the list holds what was reached and is marked partial (see budgetExhausted).
  GsDisplayListPtr vectorizeBlock(const OdDbObjectId& blockId);
  // Extents of what a block's entities draw, in the block's own coordinates; each block is
  // measured once and nested references reuse its box, so the cost follows the file's size.
  OdGeExtents3d blockExtents(const OdDbObjectId& blockId);
  // Draws one entity as a top-level entity of a layout into `out`.
  void vectorizeEntity(const OdDbEntity& entity, GsDisplayList& out);

  // Layer tag of a layer record (dense numbers, stable for this vectorizer).
  std::int32_t layerTag(OdDbHandle layer);
  // Entities of a reference's layer carry the tag of a pair of layers: its record in the host and
  // the layer of the insert that shows the reference; either layer frozen in a viewport hides
  // them. The pair has a key of its own (the same in every vectorizer) among the layers' keys.
  std::int32_t layerPairTag(OdDbHandle insertLayer, OdDbHandle layer);
  // The tags a viewport freezing this layer freezes: its own and those of the pairs it is in.
  std::vector<std::int32_t> layerTagsHolding(OdDbHandle layer) const;
  const std::unordered_map<OdDbHandle, std::int32_t>& layerTags() const { return m_layerTags; }
  // Starts from another vectorizer's tags, so that lists of one drawing freeze alike.
  void setLayerTags(const std::unordered_map<OdDbHandle, std::int32_t>& tags) { m_layerTags = tags; }
  // The chord tolerance in world units used for curves (the detail level applied).
  double deviation() const { return m_deviation; }
  bool wasTruncated() const { return m_truncated; }
  // The last list stopped at the work budget (maxVisits); work() is what it spent: visits()
  // (entities and block copies) and the points it emitted.
  bool budgetExhausted() const { return m_budgetExhausted; }
  std::size_t visits() const { return m_visits; }
  std::size_t work() const { return m_visits + (m_out ? emittedPoints() : m_listPoints); }

  // Emits an entity's geometry (helpers for hooks).
  void emitPolyline(std::vector<OdGePoint3d> pts, const OdGeMatrix3d& xform, const Traits& t, bool closed = false);
  void emitPolygon(std::vector<OdGePoint3d> pts, const OdGeMatrix3d& xform, const Traits& t);
  // Rings filled together (even-odd), already in world coordinates.
  void emitRings(const std::vector<std::vector<OdGePoint3d>>& rings, const Traits& t);
  // A filled glyph placed by origin and axes (see GsDisplayList::addGlyph), mapped by `xform`.
  void emitGlyph(const TextGlyphPtr& glyph, const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                 const OdGeMatrix3d& xform, const Traits& t);
  // Fonts of this drawing (made on first use).
  TextFontResolver& fonts();
  // Colour as plotting shows it (the plot style table of a plot applied); unchanged on screen.
  GsColor plotColor(GsColor c, const Traits& t) const;
  const Options& options() const { return m_options; }
  // A list made by a worker is handed to a view, which has a flag of its own (or none).
  void setCancelFlag(const std::atomic<bool>* cancel) { m_options.cancel = cancel; }
  // Lists made by vectorizeBlock on the calling thread so far: shows which thread does the work.
  static std::size_t listsMadeOnThisThread();

private:
  struct LayerInfo {
    bool off = false, frozen = false;
    GsColor color;
    int lineweight = 25;
    std::int32_t tag = -1;
    bool noPlot = false;
    OdDbHandle linetype = 0;
    OdString plotStyleName;
    int alpha = 255;  // the layer's transparency as an opacity
  };
  struct Context {
    OdGeMatrix3d xform;  // block to world
    Traits parent;       // the insert's resolved traits (for by-block and layer 0)
    bool inBlock = false;
    int depth = 0;
  };

  struct Slice;
  struct HelperOf {
    const GsVectorizer& parent;
  };
  // A helper that draws slices of the parent's walk: its settings and caches, fonts of its own.
  explicit GsVectorizer(HelperOf of);
  bool drawInSlices(const OdDbObjectId& blockId, const Context& ctx);
  void drawSlice(const GsVectorizer& start, const OdDbBlockTableRecord& block, std::size_t from, std::size_t to,
                 const Context& ctx, Slice& out);
  void drawEntities(const OdDbBlockTableRecord& block, std::size_t from, std::size_t to, const Context& ctx);
  const LayerInfo& layerInfo(OdDbHandle layer);
  LayerInfo readLayerInfo(OdDbHandle layer) const;  // a record's settings, without a tag
  bool resolve(const OdDbEntity& e, const Context& ctx, Traits& out);
  void drawEntity(const OdDbEntity& e, const Context& ctx);
  void drawBlockContents(const OdDbObjectId& blockId, const Context& ctx);
  void drawInsert(const OdDbBlockReference& ref, const Traits& t, const Context& ctx);
  // External references (GsVectorizeXrefs.cpp): the referenced drawing's model space drawn by a
  // helper vectorizer of that drawing into this one's list, as a block's contents.
  GsVectorizer& xrefVectorizer(const OdDbDatabase& xref);
  void drawXref(const OdDbDatabase& xref, const OdDbBlockTableRecord& block, const Context& inner);
  void mapXrefLayers(GsVectorizer& x, const OdDbBlockTableRecord& block, const Context& inner);
  OdGeExtents3d measureXref(const OdDbDatabase& xref);
  void drawCurves(const OdDbEntity& e, const Traits& t, const Context& ctx);
  void drawPolylines(const OdDbEntity& e, const Traits& t, const Context& ctx);
  void drawAreas(const OdDbEntity& e, const Traits& t, const Context& ctx);
  void drawLeader(const OdDbLeader& l, const Traits& t, const Context& ctx);
  void drawMLeader(const OdDbMLeader& ml, const Traits& t, const Context& ctx);
  void emitArrow(const OdGePoint3d& tip, const OdGePoint3d& toward, double size, const OdGeMatrix3d& xform,
                 const Traits& t);
  void drawHatch(const OdDbHatch& h, const Traits& t, const Context& ctx);
  void drawRasterImage(const OdDbRasterImage& r, const Traits& t, const Context& ctx);
  // Entities made for one entity of the drawing (its stored graphics, or geometry built from its
  // data) drawn as a block's contents inserted with that entity's traits.
  void drawMade(const std::vector<OdDbEntityPtr>& made, const Traits& t, const Context& ctx);
  void drawStoredGraphics(const OdDbEntity& e, const Traits& t, const Context& ctx);
  void drawTolerance(const OdDbFcf& f, const Traits& t, const Context& ctx);
  void applyPlotStyle(Traits& t) const;
  void resolveLinetype(const OdDbEntity& e, const Context& ctx, OdDbHandle layerLinetype, Traits& t) const;
  void emitLinetyped(std::vector<OdGePoint3d> pts, const Traits& t, double xformScale);
  void drawPointEntity(const OdGePoint3d& p, const Traits& t, const Context& ctx);
  void drawWidePolyline(const std::vector<OdGePoint3d>& pts, const std::vector<double>& startW,
                        const std::vector<double>& endW, const std::vector<double>& bulges, bool closed,
                        const OdGeMatrix3d& xform, const Traits& t);
  bool cancelled() const { return m_options.cancel && m_options.cancel->load(std::memory_order_relaxed); }
  // Waits while `yieldWhile` asks it (until a cancel).
  void yieldToFrames() const;
  bool budgetLeft();
  bool countVisit();
  // Points of the list being made (a measuring pass keeps none: its scratch lists are dropped).
  std::size_t emittedPoints() const { return (m_out && !m_measuring) ? m_out->points().size() : 0; }
  bool blockDrawsAnything(OdDbHandle block, int depth);
  OdGeExtents3d measureBlock(const OdDbObjectId& blockId, int depth);
  gstess::Chords localDeviation(const OdGeMatrix3d& xform) const;
  double estimateSize() const;

  const OdDbDatabase* m_db;
  Options m_options;
  GsDisplayList* m_out = nullptr;
  std::unordered_map<OdDbHandle, LayerInfo> m_layers;
  std::unordered_map<OdDbHandle, std::int32_t> m_layerTags;
  std::unordered_map<OdDbHandle, std::pair<OdDbHandle, OdDbHandle>> m_layerPairs;  // pair key: its layers
  std::vector<OdDbHandle> m_blockStack;  // blocks being drawn, outermost first (at most 65)
  double m_deviation = 1e-3;
  int m_chordsPerCircle = 128;
  double m_pointSize = 1;
  bool m_truncated = false;
  bool m_budgetExhausted = false;
  std::size_t m_visits = 0;
  std::size_t m_listPoints = 0;  // points of the last list made
  std::size_t m_counter = 0;
  // Measuring extents: inserts add their block's known box instead of drawing it.
  bool m_measuring = false;
  bool m_measureIncomplete = false;  // a nested block was cut by depth or a cycle: not memoised
  std::unordered_map<OdDbHandle, bool> m_drawsAnything;
  std::unordered_map<OdDbHandle, OdGeExtents3d> m_blockExtents;
  std::unique_ptr<TextFontResolver> m_fonts;
  // Helpers of the drawings external references show, kept for every insert of them.
  std::unordered_map<const OdDbDatabase*, std::unique_ptr<GsVectorizer>> m_xrefVectorizers;
  // A reference's helper tags its entities in the tag space of the vectorizer that draws the
  // host's list (m_tagHost; null: its own): by the host's record of each layer ("XREF|LAYER")
  // paired with the layer the outermost insert lies on, so that a viewport freezing either hides
  // them; layers the host has no record of take the tag of that insert layer (m_fixedTag).
  GsVectorizer* m_tagHost = nullptr;
  OdDbHandle m_rootInsertLayer = 0;
  std::int32_t m_fixedTag = -1;
};

// Text-like entities (TEXT, MTEXT, ATTRIB, ATTDEF), hatch patterns and linetype patterns are drawn
// by hooks that a text library installs; without one they draw nothing.
using GsEntityHook = bool (*)(GsVectorizer& vectorizer, const OdDbEntity& entity, const OdGeMatrix3d& xform,
                              const GsVectorizer::Traits& traits);
void gsSetTextHook(GsEntityHook hook);
GsEntityHook gsTextHook();
