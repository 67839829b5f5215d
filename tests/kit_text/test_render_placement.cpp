#include <string>

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfReader.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"
#include "tests/kit_text/TextTestHost.h"

using namespace rendertest;
using namespace shxbuild;

namespace {

// Drawings of 'L' (stem 4 units up, foot 3 units right: at height 10 the foot is the baseline
// from x to x + 7.5) drawn 4 pixels per unit over [0, 100] x [0, 100].
constexpr double kPpu = 4;

void keepPlacementShot(const QImage& img, const char* name) {
  const QString folder = qEnvironmentVariable("TESSARY_SHOTS");
  if (!folder.isEmpty()) img.save(QDir(folder).filePath(QString::fromUtf8(name)));
}

OdDbMText* addMText(Rig& r, const char* text, OdGePoint3d at, OdDbMText::AttachmentPoint attach) {
  auto m = OdDbMText::createObject();
  m->contents = OdString(text);
  m->textHeight = 10;
  m->location = at;
  m->attachment = attach;
  m->textStyleId = addStyle(r.db.get(), "HAND", "hand");
  return r.add(m);
}

// Ink along a world row from x0 to x1 (pixel centres), and none in the band of rows between
// `clearFrom` and `clearTo` over the same columns.
bool inkAlong(const QImage& img, double y, double x0, double x1) {
  for (double x = x0; x <= x1; x += 0.25)
    if (!ink(img, col(x, 0, kPpu), row(img, y, 0, kPpu))) return false;
  return true;
}
int inkBetween(const QImage& img, double x0, double x1, double yLow, double yHigh) {
  return inkIn(img,
               QRect(col(x0, 0, kPpu), row(img, yHigh, 0, kPpu), int((x1 - x0) * kPpu), int((yHigh - yLow) * kPpu)));
}

// The box of MTEXT reaches a fifth of its height below the last baseline: middle and bottom
// attachments place that box. The dimension's row is a drawing's own dimension block: its text,
// middle-centre, stands the gap plus 0.6 heights above the dimension line, so that the text
// clears the line by the gap.
TEST(TextPlacement, AttachmentsPlaceTheBoxWithItsDescent) {
  struct Case {
    const char* what;
    OdDbMText::AttachmentPoint attach;
    double y, baseline;
  };
  const Case cases[] = {
      {"top", OdDbMText::kTopLeft, 60, 50},
      {"middle", OdDbMText::kMiddleLeft, 60, 56},
      {"bottom", OdDbMText::kBottomLeft, 60, 62},
      {"dimension text 2.5 above its line", OdDbMText::kMiddleCenter, 2.5 + 0.6 * 10, 2.5 + 0.2 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    r.host.put("hand.shx", shapes({{'L', letterL()}}));
    // Centred text: "L" is 10 wide (its advance), so it starts 5 left of the location.
    const double x = c.attach == OdDbMText::kMiddleCenter ? 45 : 40;
    addMText(r, "L", OdGePoint3d(c.attach == OdDbMText::kMiddleCenter ? 50 : 40, c.y, 0), c.attach);
    r.line(OdGePoint3d(0, 0.25, 0), OdGePoint3d(100, 0.25, 0));
    const QImage img = r.render(400, 400, 0, 0, kPpu);
    if (c.attach == OdDbMText::kMiddleCenter) keepPlacementShot(img, "placement-dimension.png");
    EXPECT_TRUE(inkAlong(img, c.baseline, x + 0.5, x + 7)) << "the foot on the baseline";
    EXPECT_EQ(inkBetween(img, x, x + 8, c.baseline - 1.75, c.baseline - 0.5), 0) << "nothing just under it";
  }
}

// A DXF's MTEXT written with its extrusion along -Z and no direction (a mirrored copy) reads
// along world +X from its insertion point, as its own drawing shows it.
TEST(TextPlacement, MirroredMTextWithoutDirectionReadsAlongWorldX) {
  Rig r;
  r.host.put("hand.shx", shapes({{'L', letterL()}}));
  const std::string dxf =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nHAND\n70\n0\n40\n0\n41\n1\n3\nhand.shx\n0\nENDTAB\n"
      "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nMTEXT\n5\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbMText\n"
      "10\n50\n20\n50\n30\n0\n40\n10\n41\n0\n71\n1\n1\nLLL\n7\nHAND\n210\n0\n220\n0\n230\n-1\n0\nENDSEC\n0\nEOF\n";
  r.db = odReadDxfData(dxf, &r.host);
  ASSERT_TRUE(r.db);
  const QImage img = r.render(400, 400, 0, 0, kPpu);
  keepPlacementShot(img, "placement-mirrored.png");
  EXPECT_GT(inkBetween(img, 52, 80, 30, 70), 50) << "the text right of its insertion point";
  EXPECT_EQ(inkBetween(img, 10, 49, 0, 100), 0) << "nothing left of it";
}

// A background mask's border factor outside 1 to 5 (a converted file's 2.58e9) is held to that
// range: the mask covers its text and at most four text heights round it (x 20 to 108 here), not
// the drawing.
TEST(TextPlacement, BackgroundMaskBorderIsHeldToItsRange) {
  for (double factor : {2.58e9, 1.5, -3.0}) {
    SCOPED_TRACE(factor);
    Rig r;
    r.host.put("hand.shx", shapes({{'L', letterL()}}));
    r.line(OdGePoint3d(0, 10, 0), OdGePoint3d(100, 10, 0));
    OdDbMText* m = addMText(r, "L", OdGePoint3d(60, 80, 0), OdDbMText::kTopLeft);
    m->backgroundFlags = 1;
    m->backgroundColor = OdCmColor::fromIndex(1);
    m->backgroundScale = factor;
    const QImage img = r.render(400, 400, 0, 0, kPpu);
    EXPECT_TRUE(inkAlong(img, 10, 5, 95)) << "the line far from the text still shows";
    EXPECT_EQ(colourNear(img, col(50, 0, kPpu), row(img, 10, 0, kPpu), kBlack), 0xFFFFFFu);
    EXPECT_EQ(inkBetween(img, 0, 15, 20, 100), 0) << "no mask far left of the text";
  }
}

// A multileader whose text flows top to bottom keeps its one line: the width stored with it is not
// a wrap width.
TEST(TextPlacement, TopToBottomMultileaderTextStaysOnItsLine) {
  for (int flow : {3, 1}) {
    SCOPED_TRACE(flow);
    Rig r;
    r.host.put("hand.shx", shapes({{'L', letterL()}, {' ', {2, 0x40, 0}}}));
    auto ml = OdDbMLeader::createObject();
    ml->contentType = 2;
    ml->text = OdString("LL LL LL");
    ml->textHeight = 10;
    ml->textWidth = 25;
    ml->textLocation = OdGePoint3d(10, 90, 0);
    ml->textAttachment = 1;
    ml->textFlowDirection = flow;
    ml->textStyleId = addStyle(r.db.get(), "HAND", "hand");
    r.add(ml);
    const QImage img = r.render(400, 400, 0, 0, kPpu);
    const int below = inkBetween(img, 0, 100, 0, 75);
    if (flow == 3)
      EXPECT_EQ(below, 0) << "one line";
    else
      EXPECT_GT(below, 0) << "left to right, the stored width still wraps";
  }
}

}  // namespace
