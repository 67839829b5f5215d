// A block's list drawn in slices on several threads is the list that the walk on one thread makes:
// the same primitives in the same order with the same attributes and layer tags, cut by the work
// and point budgets at the same place and marked partial alike.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/services/OdDbExternalReferences.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

namespace {

using LayerTags = std::unordered_map<OdDbHandle, std::int32_t>;

// Fixed six-decimal text from std::to_string, so the same coordinate always gives the same DXF
// value.
std::string num(double v) { return std::to_string(v); }

// Entities of every kind the walk treats apart, on layers first met all along the drawing (L5 only
// in its second half), some dashed, with a block fanned out by nested inserts whose circle on layer
// 0 takes the layer of the insert.
OdDbDatabasePtr mixedDrawing(int entities) {
  // The header sets only the version; the sections are built by appending DXF group-code/value
  // line pairs.
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nCONTINUOUS\n70\n0\n72\n65\n73\n0\n40\n0\n"
       "0\nLTYPE\n2\nDASHED\n70\n0\n3\ndashed\n72\n65\n73\n2\n40\n3\n49\n2\n49\n-1\n0\nENDTAB\n";
  // Layers L0 to L5 take colour index l + 1, and only L2 uses the DASHED linetype.
  s += "0\nTABLE\n2\nLAYER\n";
  for (int l = 0; l < 6; ++l)
    s += "0\nLAYER\n2\nL" + std::to_string(l) + "\n70\n0\n62\n" + std::to_string(l + 1) + "\n6\n" +
         (l == 2 ? "DASHED" : "CONTINUOUS") + "\n";
  // HIDDEN has flag 1, frozen in DXF; the default case below puts each ninth entity on it, so the
  // walk has a layer whose entities it skips.
  s += "0\nLAYER\n2\nHIDDEN\n70\n1\n62\n3\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n";
  // LEAF holds a circle on layer 0, a line on L3 and text on L4; FAN holds eight LEAF inserts at x
  // = 0, 5, ... 35, so one FAN insert draws three dozen primitives.
  s += "0\nSECTION\n2\nBLOCKS\n"
       "0\nBLOCK\n8\n0\n2\nLEAF\n70\n0\n10\n0\n20\n0\n30\n0\n"
       "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2\n"
       "0\nLINE\n8\nL3\n10\n-2\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n"
       "0\nTEXT\n8\nL4\n10\n0\n20\n0\n30\n0\n40\n0.5\n1\nleaf\n0\nENDBLK\n"
       "0\nBLOCK\n8\n0\n2\nFAN\n70\n0\n10\n0\n20\n0\n30\n0\n";
  for (int i = 0; i < 8; ++i) s += "0\nINSERT\n8\n0\n2\nLEAF\n10\n" + num(i * 5) + "\n20\n0\n30\n0\n";
  s += "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  // Entities sit on a grid of 40 columns 30 units apart: k = 41 gives x = 30, y = 30.
  for (int k = 0; k < entities; ++k) {
    // In the first half the layer cycles L0 to L4; after it the layer is (k * 7) % 6, so with 900
    // entities k = 451 is on L1 and k = 455 is the first on L5.
    const std::string layer = "L" + std::to_string(k < entities / 2 ? k % 5 : (k * 7) % 6);
    const double x = (k % 40) * 30, y = (k / 40) * 30;
    const std::string at = "10\n" + num(x) + "\n20\n" + num(y) + "\n30\n0\n";
    // The kind cycles with k % 9, so every kind occurs once in each run of nine and case 8 falls
    // to the default line on HIDDEN.
    switch (k % 9) {
      case 0:
        s += "0\nLINE\n8\n" + layer + "\n" + at + "11\n" + num(x + 20) + "\n21\n" + num(y + 9) + "\n31\n0\n";
        break;
      case 1: s += "0\nCIRCLE\n8\n" + layer + "\n" + at + "40\n8\n"; break;
      case 2: s += "0\nARC\n8\n" + layer + "\n" + at + "40\n6\n50\n10\n51\n250\n"; break;
      case 3:
        // Three vertices, closed by flag 1, with a bulge of 0.5 on the first segment, so the
        // polyline has an arc.
        s += "0\nLWPOLYLINE\n8\n" + layer + "\n90\n3\n70\n1\n10\n" + num(x) + "\n20\n" + num(y) + "\n42\n0.5\n10\n" +
             num(x + 15) + "\n20\n" + num(y) + "\n10\n" + num(x + 15) + "\n20\n" + num(y + 12) + "\n";
        break;
      case 4: s += "0\nTEXT\n8\n" + layer + "\n" + at + "40\n3\n1\nText " + std::to_string(k) + "\n"; break;
      // FAN is chosen only when k % 4 is also 1: k = 5 and k = 41 insert FAN, k = 14, 23 and 32
      // insert LEAF.
      case 5: s += "0\nINSERT\n8\n" + layer + "\n2\n" + (k % 4 == 1 ? "FAN" : "LEAF") + "\n" + at; break;
      case 6:
        // Odd k gives a solid hatch; even k gives a user-defined pattern with its own pattern
        // lines, so both hatch paths are walked.
        s += "0\nHATCH\n8\n" + layer + "\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\n" +
             (k % 2 ? "SOLID\n70\n1\n" : "USER\n70\n0\n") + "71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n10\n" + num(x) +
             "\n20\n" + num(y) + "\n10\n" + num(x + 20) + "\n20\n" + num(y) + "\n10\n" + num(x + 20) + "\n20\n" +
             num(y + 20) + "\n10\n" + num(x) + "\n20\n" + num(y + 20) + "\n97\n0\n75\n0\n76\n" + (k % 2 ? "1" : "0") +
             "\n" + (k % 2 ? "" : "52\n0\n41\n1\n77\n0\n78\n1\n53\n45\n43\n0\n44\n0\n45\n-2\n46\n2\n79\n0\n") +
             "98\n0\n";
        break;
      case 7: s += "0\nPOINT\n8\n" + layer + "\n" + at; break;
      default: s += "0\nLINE\n8\nHIDDEN\n" + at + "11\n" + num(x + 5) + "\n21\n" + num(y) + "\n31\n0\n"; break;
    }
  }
  s += "0\nENDSEC\n0\nEOF\n";
  return odReadDxfData(s);
}

// Everything compared between a one-thread run and a sliced run, captured after the vectorizer
// finishes.
struct Made {
  GsDisplayListPtr list;
  LayerTags tags;
  // Sorted per layer handle, so equality does not depend on the order the vectorizer lists them.
  std::map<OdDbHandle, std::vector<std::int32_t>> frozenWith;  // the tags a viewport freezing a layer freezes
  bool truncated = false, exhausted = false;
  std::size_t work = 0;
};

// A list of `block` (model space when null) drawn on `threads` threads, slicing any block of two
// entities or more, after the vectorizer has drawn `first` (when not null) as a cache does.
Made make(const OdDbDatabase* db, GsVectorizer::Options options, unsigned threads, const LayerTags* start = nullptr,
          OdDbHandle block = 0) {
  // parallelFrom = 2 lets even a block of two entities be sliced, so small blocks such as LEAF are
  // cut too.
  options.threads = threads;
  options.parallelFrom = 2;
  GsVectorizer v(db, options);
  // Seeding tags first makes new tags continue from an existing set, as a cache reusing one
  // vectorizer would.
  if (start) v.setLayerTags(*start);
  Made m;
  // A zero handle selects model space; the const_cast is only to build the object id from the
  // const database.
  m.list = v.vectorizeBlock(block ? OdDbObjectId(const_cast<OdDbDatabase*>(db), block) : db->getModelSpaceId());
  m.tags = v.layerTags();
  // Layer records that fail to open leave frozenWith empty, which both runs then share.
  if (auto layers = db->getLayerTableId().openAs<OdDbSymbolTable>())
    for (const OdDbObjectId& id : layers->recordIds()) {
      std::vector<std::int32_t> held = v.layerTagsHolding(id.getHandle());
      std::sort(held.begin(), held.end());
      m.frozenWith.emplace(id.getHandle(), held);
    }
  m.truncated = v.wasTruncated();
  m.exhausted = v.budgetExhausted();
  m.work = v.work();
  return m;
}

// Compares raw bytes, stricter than ==: 0.0 and -0.0 count as different.
bool sameBox(const GsPrimitiveBox& a, const GsPrimitiveBox& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Asserts sizes before each indexed loop, so a length mismatch stops the comparison instead of
// reading past the shorter list.
void expectSame(const Made& one, const Made& many) {
  EXPECT_EQ(one.tags, many.tags);
  EXPECT_EQ(one.frozenWith, many.frozenWith);
  EXPECT_EQ(one.truncated, many.truncated);
  EXPECT_EQ(one.exhausted, many.exhausted);
  EXPECT_EQ(one.work, many.work);
  const GsDisplayList& a = *one.list;
  const GsDisplayList& b = *many.list;
  EXPECT_EQ(a.isPartial(), b.isPartial());
  EXPECT_EQ(a.extents().minPoint(), b.extents().minPoint());
  EXPECT_EQ(a.extents().maxPoint(), b.extents().maxPoint());
  ASSERT_EQ(a.primitives().size(), b.primitives().size());
  for (std::size_t i = 0; i < a.primitives().size(); ++i) {
    const GsPrimitive &p = a.primitives()[i], &q = b.primitives()[i];
    const bool same = p.kind == q.kind && p.lineweight == q.lineweight && p.color == q.color && p.layer == q.layer &&
                      p.first == q.first && p.count == q.count && p.image == q.image && p.rings == q.rings &&
                      sameBox(a.boxes()[i], b.boxes()[i]);
    // ASSERT stops at the first differing primitive and prints its kind, layer and first point
    // index for both lists.
    ASSERT_TRUE(same) << "primitive " << i << ": kind " << int(p.kind) << "/" << int(q.kind) << ", layer " << p.layer
                      << "/" << q.layer << ", first " << p.first << "/" << q.first;
  }
  ASSERT_EQ(a.points().size(), b.points().size());
  // Points are compared bytewise as well, so sliced runs must produce bit-identical coordinates.
  EXPECT_EQ(0, std::memcmp(a.points().data(), b.points().data(), a.points().size() * sizeof(OdGePoint3d)));
  EXPECT_EQ(a.ringSizes(), b.ringSizes());
  ASSERT_EQ(a.glyphs().size(), b.glyphs().size());
  for (std::size_t i = 0; i < a.glyphs().size(); ++i) EXPECT_EQ(a.glyphs()[i].glyph, b.glyphs()[i].glyph) << i;
  ASSERT_EQ(a.images().size(), b.images().size());
  for (std::size_t i = 0; i < a.images().size(); ++i) EXPECT_TRUE(a.images()[i] == b.images()[i]) << i;
}

struct Drawing {
  std::string name;
  OdDbDatabasePtr db;
};

// The generated drawing is always present; the sample drawings join only when found under
// samplesDir(), so a checkout without them still runs.
std::vector<Drawing> drawings() {
  std::vector<Drawing> out{{"mixed", mixedDrawing(900)}};
  for (const char* name : {"acadsharp/samples/sample_AC1015_ascii.dxf",
                           "mlightcad-cad-viewer/packages/cad-viewer-example/e2e/fixtures/sheet_0.dxf"}) {
    const auto p = samplesDir() / name;
    if (std::filesystem::exists(p)) out.push_back({name, odReadDxfData(readAll(p))});
  }
  return out;
}

// Returns 0 when the block table cannot be found, which callers treat as having no such block.
OdDbHandle blockNamed(const OdDbDatabase* db, const char* name) {
  auto* table = dynamic_cast<const OdDbBlockTable*>(db->object(db->getBlockTableId().getHandle()));
  if (!table) return 0;
  const OdDbObjectId id = table->getAt(OdString(name));
  return id.getHandle();
}

TEST(GsListSlices, DrawingsWithTextHatchesInsertsAndLinetypesGiveTheOneThreadList) {
  for (const Drawing& d : drawings()) {
    SCOPED_TRACE(d.name);
    const OdDbDatabase* db = d.db.get();
    // The tags a cache's vectorizer has handed out for another block first, as finer lists start.
    const OdDbHandle leaf = blockNamed(db, "LEAF");
    // Tags from a single-thread pass over LEAF; when no LEAF exists the variant starts from an
    // empty map.
    const LayerTags earlier = leaf ? make(db, {}, 1, nullptr, leaf).tags : LayerTags{};
    struct Variant {
      const char* what;
      int detail;
      double linetypeFactor;
      bool plot;
      const LayerTags* start;
    };
    // Each variant changes what the walk emits: detail level with seeded tags, or a quarter
    // linetype scale with plot generation.
    const Variant variants[] = {{"plain", 0, 1, false, nullptr},
                                {"finer, from earlier tags", 2, 1, false, &earlier},
                                {"linetypes scaled, plotted", 0, 0.25, true, nullptr}};
    for (const Variant& v : variants) {
      SCOPED_TRACE(v.what);
      GsVectorizer::Options o;
      o.detail = v.detail;
      o.linetypeFactor = v.linetypeFactor;
      o.plotGeneration = v.plot;
      const Made one = make(db, o, 1, v.start);
      // The baseline must be non-empty and uncut, or matching it would prove little.
      ASSERT_FALSE(one.list->isEmpty());
      EXPECT_FALSE(one.truncated);
      for (unsigned threads : {3u, 8u}) {
        SCOPED_TRACE(threads);
        expectSame(one, make(db, o, threads, v.start));
      }
    }
  }
}

// For each budget the single-thread cut point is the reference; sliced runs must stop at the same
// primitive and report the same flags.
TEST(GsListSlices, BudgetsCutTheListWhereTheOneThreadWalkCutsIt) {
  const OdDbDatabasePtr db = mixedDrawing(600);
  const Made whole = make(db.get(), {}, 1);
  ASSERT_FALSE(whole.truncated);
  // work and points are the full walk's needs, from which the budgets below are derived.
  const std::size_t work = whole.work, points = whole.list->points().size();
  struct Budget {
    std::size_t visits, points;
  };
  // At the whole list's needs and just below, a cut in the middle, in the first slice and in the
  // last, and the fan-out inserts left whole by a budget that no slice's share could hold.
  const Budget budgets[] = {{work, 0},   {work - 1, 0},   {work / 2, 0},   {work / 40, 0}, {work - 30, 0},
                            {0, points}, {0, points - 1}, {0, points / 3}, {work, points}, {work * 2 / 3, points / 2},
                            {3, 0}};
  // A zero member leaves that limit unset, so {work, 0} limits visits only and {0, points} points
  // only.
  for (const Budget& b : budgets) {
    SCOPED_TRACE("visits " + std::to_string(b.visits) + ", points " + std::to_string(b.points));
    GsVectorizer::Options o;
    if (b.visits) o.maxVisits = b.visits;
    if (b.points) o.maxPoints = b.points;
    const Made one = make(db.get(), o, 1);
    for (unsigned threads : {2u, 7u}) {
      SCOPED_TRACE(threads);
      expectSame(one, make(db.get(), o, threads));
    }
  }
}

// The cancel flag is true before the walk starts, so cancellation is observed from the first
// check.
TEST(GsListSlices, ACancelledListIsCutAndMarkedPartial) {
  const OdDbDatabasePtr db = mixedDrawing(3000);
  std::atomic<bool> cancel{true};
  GsVectorizer::Options o;
  o.cancel = &cancel;
  const Made whole = make(db.get(), {}, 1);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const Made cut = make(db.get(), o, threads);
    EXPECT_TRUE(cut.truncated);
    // Cancellation is told apart from a budget: the list is cut, but no budget is reported
    // exhausted.
    EXPECT_FALSE(cut.exhausted);
    EXPECT_TRUE(cut.list->isPartial());
    EXPECT_LT(cut.list->primitives().size(), whole.list->primitives().size());
  }
}

// Threads that share a host's walk each draw the referenced drawing, reading it at once: the list
// is the one thread's, whole and cut by a budget alike.
TEST(GsListSlices, ReferencedDrawingsDrawnInSlicesGiveTheOneThreadList) {
  namespace fs = std::filesystem;
  // The process id keeps concurrent test runs from sharing one directory.
  const fs::path dir = fs::temp_directory_path() / ("tessary-xref-slices-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The referenced drawing has 40 lines alternating between layers 0 and XL and 40 circles on
    // XL: 80 primitives per insert.
    std::string x =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nXL\n70\n0\n62\n4\n6\nCONTINUOUS\n"
        "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int k = 0; k < 40; ++k)
      x += "0\nLINE\n8\n" + std::string(k % 2 ? "XL" : "0") + "\n10\n" + num(k) + "\n20\n0\n30\n0\n11\n" + num(k) +
           "\n21\n9\n31\n0\n0\nCIRCLE\n8\nXL\n10\n" + num(k) + "\n20\n5\n30\n0\n40\n2\n";
    // A temporary stream, flushed and closed at the end of the statement, before the host is read.
    std::ofstream(dir / "x.dxf") << x + "0\nENDSEC\n0\nEOF\n";
  }
  // The host keeps a record of the reference's layer: its lines carry tags of that record paired
  // with each insert's layer.
  std::string h =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nXR|XL\n70\n48\n62\n5\n6\nCONTINUOUS\n"
      "0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nXR\n70\n4\n10\n0\n20\n0\n30\n0\n1\nx.dxf\n0\nENDBLK\n8\n0\n"
      "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  // k % 3 == 0 gives 134 lines on layer 0; the other 266 are inserts on L0 to L3 by k % 4, and 266
  // * 80 = 21280 referenced primitives explain the 20000 bound below.
  for (int k = 0; k < 400; ++k)
    h += k % 3 ? "0\nINSERT\n8\nL" + std::to_string(k % 4) + "\n2\nXR\n10\n" + num((k % 20) * 50) + "\n20\n" +
                     num((k / 20) * 20) + "\n30\n0\n"
               : "0\nLINE\n8\n0\n10\n0\n20\n" + num(k) + "\n30\n0\n11\n5\n21\n" + num(k) + "\n31\n0\n";
  std::ofstream(dir / "host.dxf") << h + "0\nENDSEC\n0\nEOF\n";
  OdDbHostAppServices host;
  const std::string data = readAll(dir / "host.dxf");
  OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createFrom(data.data(), data.size());
  // Read through the host services from memory, then given the file's path so the relative name
  // x.dxf resolves beside it.
  OdDbDatabasePtr db = host.readFile(stream.get());
  ASSERT_TRUE(db);
  db->setFilename(OdString((dir / "host.dxf").string()));
  odLoadExternalReferences(db.get(), &host);
  // An unresolved or unreadable reference would leave warnings, and the list would then lack the
  // referenced lines.
  ASSERT_TRUE(db->readWarnings().empty());

  const Made whole = make(db.get(), {}, 1);
  ASSERT_FALSE(whole.truncated);
  ASSERT_GT(whole.list->primitives().size(), 20000u) << "the references are drawn";
  const OdDbHandle kept = db->getLayerTableId().openAs<OdDbSymbolTable>()->getAt(OdString("XR|XL")).getHandle();
  ASSERT_TRUE(whole.frozenWith.count(kept));
  // Inserts lie on four distinct layers, so the XR|XL record should hold four tags.
  EXPECT_EQ(whole.frozenWith.at(kept).size(), 4u) << "one pair for each layer an insert lies on";
  // First the whole list, then one cut at half the single-thread work.
  for (std::size_t visits : {std::size_t(0), whole.work / 2}) {
    SCOPED_TRACE(visits);
    GsVectorizer::Options o;
    o.maxVisits = visits;
    const Made one = make(db.get(), o, 1);
    for (unsigned threads : {3u, 8u}) {
      SCOPED_TRACE(threads);
      expectSame(one, make(db.get(), o, threads));
    }
  }
  fs::remove_all(dir);
}

}  // namespace
