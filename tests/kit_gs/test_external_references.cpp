// External references: drawings that a drawing's xref blocks name, read with it and drawn where
// their inserts stand, looked at as pixels of small host and reference pairs written to a folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_gs/DxfRenderRig.h"

namespace {

namespace fs = std::filesystem;

// A memory stream that says which file it came from, as the program's file streams do.
class NamedStream : public OdMemoryStream {
public:
  explicit NamedStream(OdString name) : m_name(std::move(name)) {}
  OdString fileName() override { return m_name; }

private:
  OdString m_name;
};

struct Layer {
  std::string name;
  int colour;
  int flags = 0;  // 1 frozen, 48 a reference's layer as the host keeps it
};

struct Xref {
  std::string block, path;
  int flags = 4;  // 4 attached, 12 overlay
};

struct Insert {
  std::string block, layer = "0";
  double x = 0, y = 0, scale = 1, rotation = 0;
};

// A drawing with its layers, xref blocks, inserts of them and lines (layer, colour, x1 y1 x2 y2).
struct Drawing {
  double baseX = 0, baseY = 0;
  int visRetain = -1;  // $VISRETAIN; -1 not written
  std::vector<Layer> layers;
  std::vector<Xref> xrefs;
  std::vector<Insert> inserts;
  struct Line {
    std::string layer;
    int colour;  // 256 by layer
    double x1, y1, x2, y2;
  };
  std::vector<Line> lines;

  std::string dxf() const {
    auto n = [](double v) { return std::to_string(v); };
    std::string s =
        "0\nSECTION\n2\nHEADER\n9\n$INSBASE\n10\n" + n(baseX) + "\n20\n" + n(baseY) + "\n30\n0\n" +
        (visRetain >= 0 ? "9\n$VISRETAIN\n70\n" + std::to_string(visRetain) + "\n" : std::string()) + "0\nENDSEC\n";
    s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
    for (const Layer& l : layers)
      s += "0\nLAYER\n2\n" + l.name + "\n70\n" + std::to_string(l.flags) + "\n62\n" + std::to_string(l.colour) +
           "\n6\nCONTINUOUS\n";
    s += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    for (const Xref& x : xrefs)
      s += "0\nBLOCK\n8\n0\n2\n" + x.block + "\n70\n" + std::to_string(x.flags) + "\n10\n0\n20\n0\n30\n0\n3\n" +
           x.block + "\n1\n" + x.path + "\n0\nENDBLK\n8\n0\n";
    s += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (const Insert& i : inserts)
      s += "0\nINSERT\n8\n" + i.layer + "\n2\n" + i.block + "\n10\n" + n(i.x) + "\n20\n" + n(i.y) + "\n30\n0\n41\n" +
           n(i.scale) + "\n42\n" + n(i.scale) + "\n43\n" + n(i.scale) + "\n50\n" + n(i.rotation) + "\n";
    for (const Line& l : lines)
      s += "0\nLINE\n8\n" + l.layer + "\n62\n" + std::to_string(l.colour) + "\n10\n" + n(l.x1) + "\n20\n" + n(l.y1) +
           "\n30\n0\n11\n" + n(l.x2) + "\n21\n" + n(l.y2) + "\n31\n0\n";
    return s + "0\nENDSEC\n0\nEOF\n";
  }
};

// A folder of its own per test, removed afterwards.
class ExternalReferences : public ::testing::Test {
protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() / ("tessary-xref-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
  void TearDown() override { fs::remove_all(m_root); }

  fs::path write(const std::string& relative, const std::string& text) {
    const fs::path p = m_root / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Read as the viewer reads a file: through a stream that names it.
  OdDbDatabasePtr open(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OdSmartPtr<NamedStream> stream(new NamedStream(OdString(p.string())), kOdRxObjAttach);
    stream->putBytes(data.data(), static_cast<std::uint32_t>(data.size()));
    stream->rewind();
    return m_host.readFile(stream.get());
  }
  static std::string warnings(const OdDbDatabase& db) {
    std::string all;
    for (const OdString& w : db.readWarnings()) all += w.toUtf8() + "\n";
    return all;
  }
  static const OdDbDatabase* linked(const OdDbDatabase& db, const char* block) {
    auto table = db.getBlockTableId().openAs<OdDbSymbolTable>();
    const OdDbObjectId id = table ? table->getAt(OdString(block)) : OdDbObjectId();
    return db.externalReference(id.getHandle());
  }

  fs::path m_root;
  OdDbHostAppServices m_host;
};

// World window x 140..260, y 10..110 at one pixel a unit.
QImage renderWindow(OdDbDatabase* db) { return renderWorldWindow(db, 120, 100, 140, 10, 1); }
bool colourAt(const QImage& img, double x, double y, unsigned colour) {
  return colourNearWorld(img, x, y, 140, 10, 1, colour);
}

// The reference: base point (10, 10); a red line on WALLS from the base 20 along x, lines on a
// layer that is off and on a frozen one, and a line on layer 0 by layer. The host inserts it on
// its yellow layer at (200, 50), twice as large and turned a quarter: the reference's x axis runs
// up the host's y, its y axis to the host's -x.
Drawing placedReference() {
  Drawing x;
  x.baseX = x.baseY = 10;
  x.layers = {{"WALLS", 1}, {"OFFL", -5}, {"FROZ", 3, 1}};
  x.lines = {{"WALLS", 256, 10, 10, 30, 10},
             {"OFFL", 256, 10, 20, 30, 20},
             {"FROZ", 256, 10, 30, 30, 30},
             {"0", 256, 10, 0, 30, 0}};
  return x;
}
Drawing hostOf(const std::string& path) {
  Drawing h;
  h.layers = {{"HOSTL", 2}};
  h.xrefs = {{"XR", path}};
  h.inserts = {{"XR", "HOSTL", 200, 50, 2, 90}};
  h.lines = {{"0", 7, 150, 20, 250, 20}};  // the host's own line
  return h;
}

TEST_F(ExternalReferences, DrawnWhereTheInsertStandsWithTheirOwnLayers) {
  write("x.dxf", placedReference().dxf());
  OdDbDatabasePtr db = open(write("host.dxf", hostOf("x.dxf").dxf()));
  ASSERT_TRUE(db);
  EXPECT_TRUE(linked(*db, "XR")) << warnings(*db);
  const QImage img = renderWindow(db.get());
  ASSERT_FALSE(img.isNull());
  EXPECT_TRUE(colourAt(img, 200, 70, 0xFF0000)) << "WALLS, placed by base point, scale and rotation";
  EXPECT_TRUE(colourAt(img, 200, 88, 0xFF0000)) << "WALLS' far end";
  EXPECT_FALSE(colourAt(img, 210, 60, 0xFF0000)) << "unturned";
  EXPECT_TRUE(colourAt(img, 220, 70, 0xFFFF00)) << "layer 0 takes the insert's layer";
  EXPECT_FALSE(colourAt(img, 180, 70, 0x0000FF)) << "a layer that is off";
  EXPECT_FALSE(colourAt(img, 160, 70, 0x00FF00)) << "a frozen layer";
  EXPECT_TRUE(colourAt(img, 170, 20, 0xFFFFFF)) << "the host's own line";

  // Zooming to the extents takes the reference in.
  GsVectorizer v(db.get());
  const OdGeExtents3d e = v.blockExtents(db->getModelSpaceId());
  ASSERT_TRUE(e.isValidExtents());
  EXPECT_NEAR(e.maxPoint().y, 90, 1e-6);
  EXPECT_NEAR(e.minPoint().x, 150, 1e-6);
  EXPECT_NEAR(e.maxPoint().x, 250, 1e-6);
}

TEST_F(ExternalReferences, FoundByStoredPathFromTheHostsFolderOrBesideItByName) {
  struct Case {
    const char* stored;  // the path the host keeps
    const char* file;    // where the reference lies (empty: nowhere)
  } cases[] = {
      {"refs/x.dxf", "host/refs/x.dxf"},
      {"..\\shared\\x.dxf", "shared/x.dxf"},  // written on Windows
      {"C:\\Users\\someone\\project\\x.dxf", "host/x.dxf"},
      {"x.dxf", "host/x.dxf"},
      {"ABSOLUTE", "elsewhere/x.dxf"},
      {"refs/missing.dxf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::remove_all(m_root);
    const bool present = *c.file != 0;
    std::string stored = c.stored;
    if (present) {
      const fs::path at = write(c.file, placedReference().dxf());
      if (stored == "ABSOLUTE") stored = at.string();
    }
    OdDbDatabasePtr db = open(write("host/host.dxf", hostOf(stored).dxf()));
    ASSERT_TRUE(db);
    const QImage img = renderWindow(db.get());
    EXPECT_EQ(colourAt(img, 200, 70, 0xFF0000), present);
    EXPECT_TRUE(colourAt(img, 170, 20, 0xFFFFFF)) << "the rest is drawn";
    const std::string w = warnings(*db);
    if (present) {
      EXPECT_EQ(w, "");
    } else {
      EXPECT_NE(w.find("\"XR\""), std::string::npos) << w;
      EXPECT_NE(w.find("refs/missing.dxf"), std::string::npos) << w;
    }
  }
}

TEST_F(ExternalReferences, UnreadableReferencesAreNamedAndDrawNothing) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"an empty file", ""},
      {"not a drawing", "\x01\x02garbage\n"},
      {"a damaged DWG", std::string("AC1015") + std::string(40, '\0')},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    write("x.dxf", bytes);
    OdDbDatabasePtr db = open(write("host.dxf", hostOf("x.dxf").dxf()));
    ASSERT_TRUE(db);
    EXPECT_FALSE(linked(*db, "XR"));
    EXPECT_NE(warnings(*db).find("External reference \"XR\" cannot be read"), std::string::npos) << warnings(*db);
    const QImage img = renderWindow(db.get());
    EXPECT_TRUE(colourAt(img, 170, 20, 0xFFFFFF));
  }
  // A folder under the reference's name is no drawing either.
  fs::remove(m_root / "x.dxf");
  fs::create_directories(m_root / "x.dxf");
  OdDbDatabasePtr db = open(m_root / "host.dxf");
  ASSERT_TRUE(db);
  EXPECT_FALSE(linked(*db, "XR"));
  EXPECT_NE(warnings(*db).find("\"XR\""), std::string::npos);
}

// A red line in b at x 200; a refers to b, b back to a; c refers to itself.
TEST_F(ExternalReferences, ReferencesBackUpTheChainAreStopped) {
  Drawing a;
  a.xrefs = {{"B", "b.dxf"}};
  a.inserts = {{"B"}};
  a.lines = {{"0", 7, 150, 20, 250, 20}};
  Drawing b;
  b.xrefs = {{"A", "a.dxf"}};
  b.inserts = {{"A", "0", 0, 30}};  // a's line again at y 50, were it followed
  b.lines = {{"0", 1, 200, 60, 200, 100}};
  write("b.dxf", b.dxf());
  OdDbDatabasePtr db = open(write("a.dxf", a.dxf()));
  ASSERT_TRUE(db);
  const OdDbDatabase* linkedB = linked(*db, "B");
  ASSERT_TRUE(linkedB) << warnings(*db);
  EXPECT_FALSE(linked(*linkedB, "A"));
  EXPECT_NE(warnings(*db).find("External reference \"A\" refers back"), std::string::npos) << warnings(*db);
  QImage img = renderWindow(db.get());
  EXPECT_TRUE(colourAt(img, 200, 80, 0xFF0000));
  EXPECT_TRUE(colourAt(img, 170, 20, 0xFFFFFF));
  EXPECT_FALSE(colourAt(img, 170, 50, 0xFFFFFF)) << "a drawn again inside b";

  Drawing c;
  c.xrefs = {{"SELF", "c.dxf"}};
  c.inserts = {{"SELF", "0", 5, 5}};
  c.lines = {{"0", 7, 150, 20, 250, 20}};
  db = open(write("c.dxf", c.dxf()));
  ASSERT_TRUE(db);
  EXPECT_FALSE(linked(*db, "SELF"));
  EXPECT_NE(warnings(*db).find("\"SELF\" refers back"), std::string::npos) << warnings(*db);
  img = renderWindow(db.get());
  EXPECT_TRUE(colourAt(img, 170, 20, 0xFFFFFF));
  EXPECT_FALSE(colourAt(img, 175, 25, 0xFFFFFF));
}

// The host attaches b and overlays e; b attaches c and overlays d. What the host sees: b, c and
// e; d only from b itself. A chain longer than the depth bound stops with a warning.
TEST_F(ExternalReferences, AttachedReferencesNestOverlaysOnlyOneLevel) {
  auto lineAt = [](double x, int colour) {
    Drawing d;
    d.lines = {{"0", colour, x, 40, x, 100}};
    return d;
  };
  Drawing b = lineAt(160, 2);
  b.xrefs = {{"C", "c.dxf", 4}, {"D", "d.dxf", 12}};
  b.inserts = {{"C"}, {"D"}};
  write("b.dxf", b.dxf());
  write("c.dxf", lineAt(180, 3).dxf());
  write("d.dxf", lineAt(200, 5).dxf());
  write("e.dxf", lineAt(220, 1).dxf());
  Drawing host;
  host.xrefs = {{"B", "b.dxf", 4}, {"E", "e.dxf", 12}, {"B2", "./b.dxf", 4}};
  host.inserts = {{"B"}, {"E"}};
  OdDbDatabasePtr db = open(write("host.dxf", host.dxf()));
  ASSERT_TRUE(db);
  EXPECT_EQ(linked(*db, "B"), linked(*db, "B2")) << "one file, read once";
  const QImage img = renderWindow(db.get());
  EXPECT_TRUE(colourAt(img, 160, 70, 0xFFFF00)) << "b";
  EXPECT_TRUE(colourAt(img, 180, 70, 0x00FF00)) << "c, attached to b";
  EXPECT_FALSE(colourAt(img, 200, 70, 0x0000FF)) << "d, overlaid on b";
  EXPECT_TRUE(colourAt(img, 220, 70, 0xFF0000)) << "e, overlaid on the host";
  OdDbDatabasePtr own = open(m_root / "b.dxf");
  EXPECT_TRUE(colourAt(renderWindow(own.get()), 200, 70, 0x0000FF)) << "d seen from b itself";

  // r0 -> r1 -> ... -> r20, each with a red line at its own x.
  const int chain = 20;
  for (int i = 0; i <= chain; ++i) {
    Drawing r = lineAt(150 + i * 5, 1);
    if (i < chain) {
      r.xrefs = {{"R" + std::to_string(i + 1), "r" + std::to_string(i + 1) + ".dxf"}};
      r.inserts = {{"R" + std::to_string(i + 1)}};
    }
    write("r" + std::to_string(i) + ".dxf", r.dxf());
  }
  db = open(m_root / "r0.dxf");
  ASSERT_TRUE(db);
  EXPECT_NE(warnings(*db).find("too deep"), std::string::npos) << warnings(*db);
  const QImage deep = renderWindow(db.get());
  EXPECT_TRUE(colourAt(deep, 150 + 16 * 5, 70, 0xFF0000)) << "the last level within the bound";
  EXPECT_FALSE(colourAt(deep, 150 + 17 * 5, 70, 0xFF0000)) << "beyond it";
}

// The host of placedReference with its records of the reference's layers, as CAD programs keep
// them: WALLS blue, OFFL on in magenta and FROZ thawed, unlike the reference's own.
Drawing hostKeepingLayers(int visRetain) {
  Drawing h = hostOf("x.dxf");
  h.visRetain = visRetain;
  h.layers.push_back({"XR|WALLS", 5, 48});
  h.layers.push_back({"XR|OFFL", 6, 48});
  h.layers.push_back({"XR|FROZ", 3, 48});
  return h;
}

// Viewports side by side on the host's paper layout, each 100 mm square and showing the world
// window of renderWindow, one for each list of layers frozen in it; the picture 120 pixels a
// viewport.
QImage renderViewports(OdDbDatabase& db, const std::vector<std::vector<std::string>>& frozen) {
  db.setTILEMODE(false);
  const OdDbObjectId layoutId = db.findLayoutNamed(OdString("Layout1"));
  auto layout = layoutId.safeOpenAs<OdDbLayout>(OdDb::kForWrite);
  const double width = 120.0 * double(frozen.size());
  layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
  layout->setPlotPaperSize(width, 120);
  layout->setPlotPaperMargins(0, 0, 0, 0);
  auto layers = db.getLayerTableId().openAs<OdDbSymbolTable>();
  auto overall = OdDbViewport::createObject();
  overall->number = 1;
  overall->centerPoint = OdGePoint3d(width / 2, 60, 0);
  overall->width = width;
  overall->height = 120;
  overall->viewCenter = OdGePoint2d(width / 2, 60);
  overall->viewHeight = 120;
  overall->setLayerId(db.getLayerZeroId());
  db.addEntity(db.getPaperSpaceId(), overall);
  for (std::size_t i = 0; i < frozen.size(); ++i) {
    auto vp = OdDbViewport::createObject();
    vp->number = int(i) + 2;
    vp->centerPoint = OdGePoint3d(60 + 120.0 * double(i), 60, 0);
    vp->width = vp->height = 100;
    vp->viewCenter = OdGePoint2d(200, 60);
    vp->viewHeight = 100;
    vp->setLayerId(db.getLayerZeroId());
    for (const std::string& name : frozen[i]) vp->frozenLayers.push_back(layers->getAt(OdString(name)));
    db.addEntity(db.getPaperSpaceId(), vp);
  }
  return renderNamedLayout(&db, "Layout1", int(width), 120);
}

int colourInViewport(const QImage& img, int viewport, unsigned colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = viewport * 120; x < (viewport + 1) * 120; ++x) n += (img.pixel(x, y) & 0xFFFFFFu) == colour;
  return n;
}

TEST_F(ExternalReferences, AViewportFreezesAReferencesLayerOrTheWholeReferenceByItsInsertsLayer) {
  write("x.dxf", placedReference().dxf());
  OdDbDatabasePtr db = open(write("host.dxf", hostKeepingLayers(0).dxf()));
  ASSERT_TRUE(db);
  ASSERT_TRUE(linked(*db, "XR")) << warnings(*db);
  const QImage img = renderViewports(*db, {{}, {"XR|WALLS"}, {"HOSTL"}, {"XR|FROZ", "XR|OFFL"}});
  ASSERT_FALSE(img.isNull());
  struct Seen {
    const char* viewport;
    bool walls, layerZero;
  } seen[] = {
      {"freezing nothing", true, true},
      {"freezing the reference's WALLS", false, true},
      {"freezing the layer the insert lies on", false, false},
      {"freezing other layers of the reference", true, true},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(seen[i].viewport);
    EXPECT_EQ(colourInViewport(img, i, 0xFF0000) > 10, seen[i].walls) << "the red WALLS line";
    EXPECT_EQ(colourInViewport(img, i, 0xFFFF00) > 10, seen[i].layerZero) << "layer 0 on the insert's yellow layer";
    EXPECT_GT(colourInViewport(img, i, 0xFFFFFF), 10) << "the host's own line";
  }
}

TEST_F(ExternalReferences, WithVisretainTheHostsRecordsOfTheReferencesLayersHold) {
  write("x.dxf", placedReference().dxf());
  struct Case {
    const char* name;
    Drawing host;
    unsigned walls;           // WALLS' colour (0: not drawn)
    bool offShows, frozenShows;
  } cases[] = {
      {"VISRETAIN 1: the host's colours and visibility", hostKeepingLayers(1), 0x0000FF, true, true},
      {"no VISRETAIN written: 1 as CAD programs start", hostKeepingLayers(-1), 0x0000FF, true, true},
      {"VISRETAIN 0: the reference's own layers", hostKeepingLayers(0), 0xFF0000, false, false},
      {"VISRETAIN 1 without records: the reference's own", hostOf("x.dxf"), 0xFF0000, false, false},
  };
  Drawing hidden = hostKeepingLayers(1);
  hidden.layers[1].colour = -5;  // XR|WALLS off in the host
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = open(write("host.dxf", c.host.dxf()));
    ASSERT_TRUE(db);
    const QImage img = renderWindow(db.get());
    ASSERT_FALSE(img.isNull());
    EXPECT_TRUE(colourAt(img, 200, 80, c.walls)) << "WALLS";
    EXPECT_EQ(colourAt(img, 180, 80, 0xFF00FF), c.offShows) << "OFFL, on in the host";
    EXPECT_EQ(colourAt(img, 160, 80, 0x00FF00), c.frozenShows) << "FROZ, thawed in the host";
    EXPECT_TRUE(colourAt(img, 220, 70, 0xFFFF00)) << "layer 0 on the insert's layer";
  }
  OdDbDatabasePtr db = open(write("host.dxf", hidden.dxf()));
  ASSERT_TRUE(db);
  const QImage img = renderWindow(db.get());
  EXPECT_FALSE(colourAt(img, 200, 80, 0x0000FF) || colourAt(img, 200, 80, 0xFF0000)) << "WALLS off in the host";
}

// A DWG drawing referred to by a DXF host lands with its base point on the insert.
TEST_F(ExternalReferences, DwgReferencesAreReadToo) {
  const fs::path dwg = samplesDir() / "ezdwg/test_dwg/circle_2010.dwg";
  if (!fs::exists(dwg)) GTEST_SKIP() << "sample not found: " << dwg.string();
  Drawing host;
  host.xrefs = {{"CIRC", dwg.string()}};
  host.inserts = {{"CIRC", "0", 1000, 2000}};
  OdDbDatabasePtr db = open(write("host.dxf", host.dxf()));
  ASSERT_TRUE(db);
  const OdDbDatabase* x = linked(*db, "CIRC");
  ASSERT_TRUE(x) << warnings(*db);
  GsVectorizer own(x), placed(db.get());
  const OdGeExtents3d a = own.blockExtents(x->getModelSpaceId());
  const OdGeExtents3d b = placed.blockExtents(db->getModelSpaceId());
  ASSERT_TRUE(a.isValidExtents());
  ASSERT_TRUE(b.isValidExtents());
  const OdGeVector3d shift = OdGePoint3d(1000, 2000, 0) - x->header().insBase;
  EXPECT_NEAR(b.minPoint().x, a.minPoint().x + shift.x, 1e-6);
  EXPECT_NEAR(b.maxPoint().y, a.maxPoint().y + shift.y, 1e-6);
}

}  // namespace
