#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbHatch.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbRasterImage.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "plotstyle/OdPsPlotStyleTableImpl.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"
#include "tests/kit_text/TextTestHost.h"

using namespace shxbuild;
using namespace rendertest;

// A TEXT in a hand-made SHX font: the 'L' strokes land where its vector bytes put them.
TEST(TextRender, ShxStrokesLandWhereTheShapeBytesSay) {
  Rig r;
  r.host.put("hand.shx", shapes({{'L', letterL()}}));
  auto t = OdDbText::createObject();
  t->text = OdString("L");
  t->height = 40;  // 10 units per font unit: stem 0..40 high at x=10, foot to x=40
  t->position = OdGePoint3d(10, 10, 0);
  t->textStyleId = addStyle(r.db.get(), "HAND", "hand");
  r.add(t);
  QImage img = r.render(100, 100, 0, 0, 1);
  EXPECT_TRUE(ink(img, col(10, 0, 1), row(img, 30, 0, 1)));        // on the stem
  EXPECT_TRUE(ink(img, col(30, 0, 1), row(img, 10, 0, 1)));        // on the foot
  EXPECT_FALSE(ink(img, col(25, 0, 1), row(img, 25, 0, 1)));       // inside the L's corner
  EXPECT_EQ(inkIn(img, QRect(col(45, 0, 1), 0, 50, 100)), 0);      // nothing past the foot
  EXPECT_EQ(inkIn(img, QRect(0, 0, 100, row(img, 52, 0, 1))), 0);  // nothing above the stem
}

TEST(TextRender, KoreanTextWithABigFont) {
  Rig r;
  r.db->header().dwgCodePage = OdString("ANSI_949");
  r.host.put("hand.shx", shapes({{'L', letterL()}}));
  r.host.put("bigk.shx", bigFont({{0xB0A1, box8()}}, {{0x81, 0xFE}}));
  auto t = OdDbText::createObject();
  t->text = OdString("\xEA\xB0\x80");  // 가
  t->height = 40;
  t->position = OdGePoint3d(10, 10, 0);
  t->textStyleId = addStyle(r.db.get(), "K", "hand", "bigk");
  r.add(t);
  QImage img = r.render(100, 100, 0, 0, 1);
  // The box of the big font: sides at x 10 and 50, top at y 50.
  EXPECT_TRUE(ink(img, col(10, 0, 1), row(img, 30, 0, 1)));
  EXPECT_TRUE(ink(img, col(50, 0, 1), row(img, 30, 0, 1)));
  EXPECT_TRUE(ink(img, col(30, 0, 1), row(img, 50, 0, 1)));
  EXPECT_EQ(inkIn(img, QRect(col(20, 0, 1), row(img, 45, 0, 1), 20, 20)), 0);  // hollow inside
}

TEST(TextRender, TrueTypeTextIsFilled) {
  OdString file;
  if (!odFindTrueTypeFile(OdString("NanumGothic"), false, false, file)) GTEST_SKIP() << "NanumGothic not installed";
  Rig r;
  auto t = OdDbText::createObject();
  t->text = OdString("I");
  t->height = 60;
  t->position = OdGePoint3d(20, 20, 0);
  t->textStyleId = addStyle(r.db.get(), "TT", "NanumGothic.ttf", "", "NanumGothic");
  r.add(t);
  QImage img = r.render(100, 100, 0, 0, 1);
  // The stem of the I is a filled bar, several pixels wide, 60 high.
  int y = row(img, 50, 0, 1);
  int run = 0;
  for (int x = 0; x < 100; ++x) run += ink(img, x, y);
  EXPECT_GE(run, 4);
  EXPECT_GT(inkIn(img, QRect(0, row(img, 75, 0, 1), 100, 10)), 0);
  EXPECT_EQ(inkIn(img, QRect(0, 0, 100, row(img, 85, 0, 1))), 0);
}

TEST(TextRender, DashedLineHasGaps) {
  Rig r;
  auto lt = OdDbLinetypeTableRecord::createObject();
  lt->name = OdString("DASHED");
  OdDbLinetypeDash dash, gap;
  dash.length = 10;
  gap.length = -10;
  lt->dashes = {dash, gap};
  lt->patternLength = 20;
  OdDbObjectId ltId = r.db->getLinetypeTableId().safeOpenAs<OdDbLinetypeTable>(OdDb::kForWrite)->add(lt);
  OdDbLine* l = r.line(OdGePoint3d(0, 50, 0), OdGePoint3d(100, 50, 0));
  l->setLinetypeId(ltId);
  l->linetypeScale = 0.5;      // dashes of 5
  r.db->header().ltScale = 2;  // and back to 10
  QImage img = r.render(100, 100, 0, 0, 1);
  const int y = row(img, 50, 0, 1);
  auto inkNear = [&](int x) {
    return inkAt(img, x, y, kBlack) || inkAt(img, x, y - 1, kBlack) || inkAt(img, x, y + 1, kBlack);
  };
  for (int k = 0; k < 5; ++k) {
    EXPECT_TRUE(inkNear(k * 20 + 5)) << "dash " << k;
    EXPECT_FALSE(inkNear(k * 20 + 15)) << "gap " << k;
  }
}

TEST(TextRender, LineweightShowsWhenPlotting) {
  Rig r;
  OdDbLine* l = r.line(OdGePoint3d(0, 50, 0), OdGePoint3d(100, 50, 0));
  l->lineWeight = OdDb::LineWeight(211);  // 2.11 mm: 8 pixels at 96 per inch
  auto thickness = [&](const QImage& img, QRgb bg) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) n += inkAt(img, 50, y, bg);
    return n;
  };
  EXPECT_LE(thickness(r.render(100, 100, 0, 0, 1), kBlack), 2);  // LWDISPLAY off on screen
  EXPECT_GE(thickness(r.render(100, 100, 0, 0, 1, true), kWhite), 6);
  r.db->header().lwDisplay = true;
  r.ctx.setDatabase(nullptr);
  EXPECT_GE(thickness(r.render(100, 100, 0, 0, 1), kBlack), 6);
}

TEST(TextRender, SolidAndPatternHatchesWithAnIsland) {
  Rig r;
  auto square = [](double x0, double y0, double s) {
    OdDbHatch::Loop loop;
    loop.flags = OdDbHatch::kPolyline;
    for (auto [x, y] : {std::pair{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}})
      loop.polyline.push_back({OdGePoint2d(x, y), 0});
    return loop;
  };
  auto solid = OdDbHatch::createObject();
  solid->solidFill = true;
  solid->patternName = OdString("SOLID");
  solid->loops = {square(0, 0, 40), square(10, 10, 20)};  // a hole in the middle
  solid->color = OdCmColor::fromIndex(1);
  r.add(solid);
  auto lines = OdDbHatch::createObject();
  lines->patternName = OdString("ANSI31");
  lines->loops = {square(50, 0, 40)};
  OdDbHatch::PatternLine pl;
  pl.angle = 0;
  pl.offset = OdGeVector2d(0, 10);  // horizontal lines every 10 units through y = 0, 10, ...
  pl.basePoint = OdGePoint2d(0, 5);
  lines->patternLines = {pl};
  lines->color = OdCmColor::fromIndex(3);
  r.add(lines);
  QImage img = r.render(100, 50, 0, 0, 1);
  EXPECT_TRUE(ink(img, col(5, 0, 1), row(img, 5, 0, 1)));     // filled ring
  EXPECT_FALSE(ink(img, col(20, 0, 1), row(img, 20, 0, 1)));  // the island stays empty
  EXPECT_TRUE(ink(img, col(70, 0, 1), row(img, 25, 0, 1)));
  EXPECT_FALSE(ink(img, col(70, 0, 1), row(img, 20, 0, 1)));  // between pattern lines
  EXPECT_EQ(inkIn(img, QRect(col(92, 0, 1), 0, 8, 50)), 0);   // nothing outside the boundary
}

TEST(TextRender, DensePatternIsBoundedAndStillDrawn) {
  Rig r;
  auto h = OdDbHatch::createObject();
  OdDbHatch::Loop loop;
  loop.flags = OdDbHatch::kPolyline;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1e6, 0.0}, {1e6, 1e6}, {0.0, 1e6}})
    loop.polyline.push_back({OdGePoint2d(x, y), 0});
  h->loops = {loop};
  OdDbHatch::PatternLine pl;
  pl.offset = OdGeVector2d(0, 1e-3);  // a billion lines
  pl.dashes = {1e-3, -1e-3};
  h->patternLines = {pl};
  r.add(h);
  QImage img = r.render(50, 50, 0, 0, 50 / 1e6);
  EXPECT_GT(inkIn(img, img.rect()), 50 * 50 / 2);  // drawn as a fill, in bounded time
}

// A colour table whose style 1 plots black: red entities come out black on paper only.
TEST(TextRender, CtbTurnsRedBlackWhenPlotting) {
  Rig r;
  r.line(OdGePoint3d(0, 50, 0), OdGePoint3d(100, 50, 0), 1);
  auto table = OdPsPlotStyleTableImpl::createObject();
  table->setAciTableAvailable(true);
  for (int i = 1; i <= 255; ++i) {
    PlotStyleRecord rec;
    if (i == 1) {
      rec.color = 0xC2000000;
      rec.color_policy = kPsColorPolicyOwnColor;
    }
    table->addNewStyle(OdString(("Color_" + std::to_string(i)).c_str()).str())->setData(rec);
  }
  auto colourOfLine = [&](const QImage& img, QRgb bg) { return colourNear(img, 50, row(img, 50, 0, 1), bg); };
  r.ctx.setPlotStyleTable(OdRxObjectPtr(table.get()));
  EXPECT_EQ(colourOfLine(r.render(100, 100, 0, 0, 1), kBlack), 0xFF0000u);  // the screen ignores the table
  EXPECT_EQ(colourOfLine(r.render(100, 100, 0, 0, 1, true), kWhite), 0x000000u);
  // Without the table the plot keeps the colour.
  r.ctx.setPlotStyleTable(OdRxObjectPtr());
  EXPECT_EQ(colourOfLine(r.render(100, 100, 0, 0, 1, true), kWhite), 0xFF0000u);
}

TEST(TextRender, PlotLeavesOutLayersNotToPlotAndDefpoints) {
  Rig r;
  auto layer = [&](const char* name, bool plottable) {
    auto rec = OdDbLayerTableRecord::createObject();
    rec->name = OdString(name);
    rec->isPlottable = plottable;
    return r.db->getLayerTableId().safeOpenAs<OdDbLayerTable>(OdDb::kForWrite)->add(rec);
  };
  r.line(OdGePoint3d(0, 20, 0), OdGePoint3d(100, 20, 0))->setLayerId(layer("Defpoints", true));
  r.line(OdGePoint3d(0, 50, 0), OdGePoint3d(100, 50, 0))->setLayerId(layer("NOPLOT", false));
  r.line(OdGePoint3d(0, 80, 0), OdGePoint3d(100, 80, 0));
  QImage screen = r.render(100, 100, 0, 0, 1);
  QImage paper = r.render(100, 100, 0, 0, 1, true);
  for (double y : {20.0, 50.0, 80.0}) EXPECT_TRUE(ink(screen, 50, row(screen, y, 0, 1))) << y;
  EXPECT_FALSE(ink(paper, 50, row(paper, 20, 0, 1), kWhite));
  EXPECT_FALSE(ink(paper, 50, row(paper, 50, 0, 1), kWhite));
  EXPECT_TRUE(ink(paper, 50, row(paper, 80, 0, 1), kWhite));
}

// An IMAGE shows its picture file, found through the host's lookup, clipped by its boundary.
TEST(TextRender, RasterImageIsDrawnAndClipped) {
  Rig r;
  QImage pic(10, 10, QImage::Format_RGB32);
  pic.fill(QColor(0, 0, 255));
  ASSERT_TRUE(pic.save(QString::fromStdString((r.host.dir() / "blue.png").string())));
  auto def = OdDbRasterImageDef::createObject();
  def->sourceFileName = OdString("C:\\pictures\\blue.png");  // an old Windows path: found by its name
  def->imageSize = OdGeVector2d(10, 10);
  OdDbObjectId defId = r.db->addObject(def);
  auto img = OdDbRasterImage::createObject();
  img->imageDefId = defId;
  img->origin = OdGePoint3d(10, 10, 0);
  img->uVector = OdGeVector3d(8, 0, 0);  // 80 x 80 units
  img->vVector = OdGeVector3d(0, 8, 0);
  img->imageSize = OdGeVector2d(10, 10);
  img->clipping = true;
  img->clipBoundary = {OdGePoint2d(-0.5, -0.5), OdGePoint2d(4.5, 9.5)};  // the left half
  r.add(img);
  QImage out = r.render(100, 100, 0, 0, 1);
  EXPECT_EQ(out.pixel(col(30, 0, 1), row(out, 50, 0, 1)) & 0xFFFFFF, 0x0000FFu);
  EXPECT_NE(out.pixel(col(70, 0, 1), row(out, 50, 0, 1)) & 0xFFFFFF, 0x0000FFu);  // clipped away
}

// A named table: entities plot with the style their layer names.
TEST(TextRender, NamedPlotStyleFromTheLayer) {
  Rig r;
  auto table = OdPsPlotStyleTableImpl::createObject();
  table->addNewStyle(u"Normal");
  PlotStyleRecord green;
  green.color = 0xC200FF00;
  green.color_policy = kPsColorPolicyOwnColor;
  green.screen = 50;  // half screened: (128, 255, 128)
  table->addNewStyle(u"Faint")->setData(green);
  auto dict = r.db->getPlotStyleNameDictionaryId().safeOpenAs<OdDbDictionary>(OdDb::kForWrite);
  OdDbObjectId faintId = r.db->addObject(OdDbPlaceHolder::createObject());
  dict->setAt(OdString("Faint"), faintId);
  auto rec = OdDbLayerTableRecord::createObject();
  rec->name = OdString("F");
  rec->plotStyleNameId = faintId;
  OdDbObjectId layer = r.db->getLayerTableId().safeOpenAs<OdDbLayerTable>(OdDb::kForWrite)->add(rec);
  r.line(OdGePoint3d(0, 50, 0), OdGePoint3d(100, 50, 0), 1)->setLayerId(layer);
  r.ctx.setPlotStyleTable(OdRxObjectPtr(table.get()));
  QImage paper = r.render(100, 100, 0, 0, 1, true);
  EXPECT_EQ(colourNear(paper, 50, row(paper, 50, 0, 1), kWhite), 0x80FF80u);
}

// Sample drawings that name the sample shape files draw their shapes once the files are found.
TEST(TextRender, SampleShapeFilesAreUsedWhenFound) {
  SKIP_WITHOUT_SAMPLES();
  const auto dxf = samplesDir() / "acadsharp/samples/sample_AC1015_ascii.dxf";
  const auto shx = samplesDir() / "ezdxf/examples/ltypeshp.shx";
  if (!std::filesystem::exists(dxf) || !std::filesystem::exists(shx)) GTEST_SKIP() << "sample missing";
  auto pointsDrawn = [&](bool withFonts) {
    FolderFontHost host;
    if (withFonts) {
      std::filesystem::copy_file(shx, host.dir() / "ltypeshp.shx");
      std::filesystem::copy_file(samplesDir() / "acadsharp/samples/test_shape.shx", host.dir() / "test_shape.shx");
    }
    std::ifstream in(dxf, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OdDbDatabasePtr db = odReadDxfData(data, &host);
    GsVectorizer v(db.get());
    return v.vectorizeBlock(db->getModelSpaceId())->points().size();
  };
  EXPECT_GT(pointsDrawn(true), pointsDrawn(false));
}

// Paper viewports scale the patterns they show (PSLTSCALE): a factor of 5 makes dashes 5 times
// longer in the model, so fewer of them; layer tags stay those of the plain list.
TEST(TextRender, LinetypeFactorOfPaperViewports) {
  Rig r;
  auto lt = OdDbLinetypeTableRecord::createObject();
  lt->name = OdString("DASHED");
  OdDbLinetypeDash dash, gap;
  dash.length = 1;
  gap.length = -1;
  lt->dashes = {dash, gap};
  OdDbObjectId ltId = r.db->getLinetypeTableId().safeOpenAs<OdDbLinetypeTable>(OdDb::kForWrite)->add(lt);
  r.line(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0))->setLinetypeId(ltId);
  GsDrawingCache cache(r.db.get());
  GsDisplayListPtr plain = cache.block(r.db->getModelSpaceId());
  GsDisplayListPtr scaled = cache.block(r.db->getModelSpaceId(), 5);
  EXPECT_EQ(plain->primitives().size(), 50u);
  EXPECT_EQ(scaled->primitives().size(), 10u);
  EXPECT_EQ(scaled->primitives().front().layer, plain->primitives().front().layer);
  EXPECT_EQ(cache.block(r.db->getModelSpaceId(), 5), scaled);  // kept
  EXPECT_EQ(cache.block(r.db->getModelSpaceId(), 1), plain);
}

// Polylines restart their pattern at each vertex unless linetype generation is on; text and
// shape elements of a complex linetype stand at their dash.
TEST(TextRender, PolylinePatternsAndComplexElements) {
  Rig r;
  r.host.put("hand.shx", shapes({{'L', letterL()}}));
  OdDbObjectId handStyle = addStyle(r.db.get(), "HAND", "hand");
  auto lt = OdDbLinetypeTableRecord::createObject();
  lt->name = OdString("DASH10");
  OdDbLinetypeDash dash, gap;
  dash.length = 10;
  gap.length = -10;
  lt->dashes = {dash, gap};
  auto* ltTable = r.db->getLinetypeTableId().safeOpenAs<OdDbLinetypeTable>(OdDb::kForWrite).get();
  OdDbObjectId ltId = ltTable->add(lt);
  auto pl = OdDbPolyline::createObject();
  pl->vertices = {{OdGePoint2d(0, 0)}, {OdGePoint2d(15, 0)}, {OdGePoint2d(30, 0)}};
  pl->setLinetypeId(ltId);
  OdDbPolyline* p = r.add(pl);
  auto dashStarts = [&]() {
    GsVectorizer v(r.db.get());
    GsDisplayListPtr list = v.vectorizeBlock(r.db->getModelSpaceId());
    std::vector<double> xs;
    for (const auto& prim : list->primitives()) xs.push_back(list->points()[prim.first].x);
    return xs;
  };
  EXPECT_EQ(dashStarts(), (std::vector<double>{0, 15}));
  p->plinegen = true;
  EXPECT_EQ(dashStarts(), (std::vector<double>{0, 20}));

  // A text element: "L" at height 4 on every dash start.
  p->plinegen = false;
  p->setLinetypeId(OdDbObjectId());
  auto complex = OdDbLinetypeTableRecord::createObject();
  complex->name = OdString("WITHTEXT");
  OdDbLinetypeDash withText = dash;
  withText.complexType = 2;
  withText.text = OdString("L");
  withText.styleId = handStyle;
  withText.scale = 4;
  complex->dashes = {withText, gap};
  r.line(OdGePoint3d(0, 50, 0), OdGePoint3d(40, 50, 0))->setLinetypeId(ltTable->add(complex));
  GsVectorizer v(r.db.get());
  GsDisplayListPtr list = v.vectorizeBlock(r.db->getModelSpaceId());
  int letters = 0;
  for (const auto& prim : list->primitives())
    if (prim.count == 3 && list->points()[prim.first].y > 52) ++letters;  // the L's three-point stroke
  EXPECT_EQ(letters, 2);
}

// A two-colour linear gradient runs from its first colour to its second along its angle.
TEST(TextRender, GradientFillRunsBetweenItsColours) {
  Rig r;
  auto h = OdDbHatch::createObject();
  OdDbHatch::Loop loop;
  loop.flags = OdDbHatch::kPolyline;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}})
    loop.polyline.push_back({OdGePoint2d(x, y), 0});
  h->loops = {loop};
  h->isGradient = true;
  h->gradientName = OdString("LINEAR");
  h->gradientColors = {OdCmColor::fromRgb(255, 0, 0), OdCmColor::fromRgb(0, 0, 255)};
  r.add(h);
  QImage img = r.render(100, 100, 0, 0, 1);
  QRgb left = img.pixel(3, 50), right = img.pixel(96, 50), middle = img.pixel(50, 50);
  EXPECT_GT(qRed(left), 200);
  EXPECT_LT(qBlue(left), 50);
  EXPECT_GT(qBlue(right), 200);
  EXPECT_LT(qRed(right), 50);
  EXPECT_GT(qRed(middle), 60);
  EXPECT_GT(qBlue(middle), 60);
}
