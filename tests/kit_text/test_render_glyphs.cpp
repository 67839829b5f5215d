#include <QPainter>

#include <gtest/gtest.h>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbText.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/gs/GsViewPE.h"
#include "kit/text/TextFont.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"
#include "tests/kit_text/TextTestHost.h"

using namespace rendertest;

namespace {

TextFontPtr nanum() {
  OdString file;
  if (!odFindTrueTypeFile(OdString("NanumGothic"), false, false, file)) return nullptr;
  return loadFreeTypeFont(file.toUtf8());
}

GsDisplayList::Attributes white() {
  GsDisplayList::Attributes a;
  a.color = GsColor::fromIndex(7);
  return a;
}

// The list drawn on a 200 x 200 bitmap showing the world square [0, 100] x [0, 100].
QImage draw(GsDisplayListPtr list) {
  OdGsDevicePtr dev = OdSmartPtr<OdGsBitmapDevice>::createObject();
  dev->setBackgroundColor(ODRGB(0, 0, 0));
  dev->setLogicalPalette(odcmAcadDarkPalette(), 256);
  dev->onSize(OdGsDCRect(0, 200, 200, 0));
  OdGsViewPtr view = dev->createView();
  dev->addView(view);
  view->setContents({list});
  view->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d(0, 1, 0), 100, 100);
  dev->update();
  return dev->frame().convertToFormat(QImage::Format_ARGB32);
}

struct Diff {
  int ink = 0, differ = 0;
};
Diff compare(const QImage& a, const QImage& b) {
  Diff d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool ia = a.pixel(x, y) != kBlack, ib = b.pixel(x, y) != kBlack;
      d.ink += ia;
      d.differ += ia != ib;
    }
  return d;
}

}  // namespace

// A placed glyph fills the same pixels as its outline copied into world rings, upright, rotated
// and slanted, with its holes left open, also after lists are joined.
TEST(GlyphRender, PlacedGlyphFillsWhereItsOutlineDid) {
  TextFontPtr font = nanum();
  if (!font) GTEST_SKIP() << "NanumGothic not installed";
  TextGlyphPtr b = font->glyph('B'), g = font->glyph('g');
  ASSERT_TRUE(b && g && !b->contours.empty());
  struct Case {
    const char* name;
    OdGePoint3d origin;
    OdGeVector3d u, v;
  };
  const Case cases[] = {
      {"upright", OdGePoint3d(10, 10, 0), OdGeVector3d(60, 0, 0), OdGeVector3d(0, 60, 0)},
      {"rotated", OdGePoint3d(60, 10, 0), OdGeVector3d(30, 30, 0), OdGeVector3d(-30, 30, 0)},
      {"slanted and mirrored", OdGePoint3d(80, 20, 0), OdGeVector3d(-50, 0, 0), OdGeVector3d(15, 55, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto placed = std::make_shared<GsDisplayList>();
    placed->addGlyph(b, c.origin, c.u, c.v, white());
    ASSERT_EQ(placed->primitives().size(), 1u);
    ASSERT_EQ(placed->primitives()[0].kind, GsPrimitive::kGlyph);
    auto rings = std::make_shared<GsDisplayList>();
    rings->addRings(placed->glyphRings(placed->primitives()[0]), white());
    // Joined after a list with another glyph: the glyph index must follow.
    auto other = std::make_shared<GsDisplayList>();
    other->addGlyph(g, OdGePoint3d(-500, -500, 0), c.u, c.v, white());
    auto joined = std::make_shared<GsDisplayList>();
    joined->append(*other);
    joined->append(*placed);

    const QImage want = draw(rings);
    for (const QImage& got : {draw(placed), draw(joined)}) {
      Diff d = compare(want, got);
      EXPECT_GT(d.ink, 500);
      EXPECT_LE(d.differ, d.ink / 50) << "of " << d.ink << " inked pixels";
    }
    // The extents are the glyph's box under its transform: around the outline's own box.
    const OdGeExtents3d& pe = placed->extents();
    const OdGeExtents3d& re = rings->extents();
    EXPECT_LE(pe.minPoint().x, re.minPoint().x + 1e-9);
    EXPECT_LE(pe.minPoint().y, re.minPoint().y + 1e-9);
    EXPECT_GE(pe.maxPoint().x, re.maxPoint().x - 1e-9);
    EXPECT_GE(pe.maxPoint().y, re.maxPoint().y - 1e-9);
    EXPECT_LT(pe.maxPoint().x - pe.minPoint().x, 2 * (re.maxPoint().x - re.minPoint().x));
  }
}

// Glyphs far under a pixel high still leave a trace of the text, and only inside its box.
TEST(GlyphRender, TinyGlyphsAreDrawnAsStrokesInTheirBox) {
  TextFontPtr font = nanum();
  if (!font) GTEST_SKIP() << "NanumGothic not installed";
  auto list = std::make_shared<GsDisplayList>();
  for (int i = 0; i < 5; ++i)
    list->addGlyph(font->glyph('H'), OdGePoint3d(40 + i * 0.6, 50, 0), OdGeVector3d(0.5, 0, 0), OdGeVector3d(0, 0.5, 0),
                   white());
  const QImage img = draw(list);
  EXPECT_GT(inkIn(img, QRect(78, 98, 10, 4)), 0);
  EXPECT_EQ(inkIn(img, QRect(0, 0, 200, 96)) + inkIn(img, QRect(0, 104, 200, 96)), 0);
}

// Many texts in one TrueType face share their glyph outlines: the list grows by a few placed
// primitives per character (a primitive, its box and three points: about 150 bytes), not by
// copies of outlines (hundreds of points of 24 bytes per character). 3 KB per text of nine
// characters leaves room for vector growth and the shared glyph table.
TEST(GlyphRender, ManyTextsKeepTheDisplayListSmall) {
  OdString file;
  if (!odFindTrueTypeFile(OdString("NanumGothic"), false, false, file)) GTEST_SKIP() << "NanumGothic not installed";
  Rig r;
  const OdDbObjectId style = addStyle(r.db.get(), "TT", "NanumGothic.ttf", "", "NanumGothic");
  constexpr int kTexts = 400;
  for (int i = 0; i < kTexts; ++i) {
    auto t = OdDbText::createObject();
    t->text = OdString(("Label " + std::to_string(100 + i)).c_str());
    t->height = 5;
    t->position = OdGePoint3d(i % 20 * 40, i / 20 * 10, 0);
    t->textStyleId = style;
    r.add(t);
  }
  GsVectorizer v(r.db.get());
  GsDisplayListPtr list = v.vectorizeBlock(r.db->getModelSpaceId());
  ASSERT_FALSE(list->isEmpty());
  EXPECT_LE(list->glyphs().size(), 15u);  // L a b e l and ten digits
  EXPECT_LT(list->memoryBytes() / kTexts, 3072u);
  // Every text is there: the extents reach the last row of labels.
  EXPECT_GT(list->extents().maxPoint().y, 19 * 10 + 3);
}

// Stroked (SHX) characters are placed the same way: one primitive per character over one shared
// glyph, drawn where the shape bytes put its strokes.
TEST(GlyphRender, ShxCharactersShareTheirStrokes) {
  Rig r;
  r.host.put("hand.shx", shxbuild::shapes({{'L', shxbuild::letterL()}}));
  const OdDbObjectId style = addStyle(r.db.get(), "HAND", "hand");
  for (int i = 0; i < 3; ++i) {
    auto t = OdDbText::createObject();
    t->text = OdString("LL");
    t->height = 20;
    t->position = OdGePoint3d(10, 10 + 30 * i, 0);
    t->textStyleId = style;
    r.add(t);
  }
  GsVectorizer v(r.db.get());
  GsDisplayListPtr list = v.vectorizeBlock(r.db->getModelSpaceId());
  ASSERT_EQ(list->primitives().size(), 6u);
  for (const auto& p : list->primitives()) EXPECT_EQ(p.kind, GsPrimitive::kGlyph);
  EXPECT_EQ(list->glyphs().size(), 1u);
  const QImage img = r.render(100, 100, 0, 0, 1);
  EXPECT_TRUE(ink(img, col(10, 0, 1), row(img, 85, 0, 1)));   // stem of the top row's first L
  EXPECT_TRUE(ink(img, col(20, 0, 1), row(img, 70, 0, 1)));   // its foot
  EXPECT_FALSE(ink(img, col(17, 0, 1), row(img, 80, 0, 1)));  // inside its corner
}
