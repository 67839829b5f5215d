#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbText.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"
#include "tests/kit_text/TextTestHost.h"

using namespace rendertest;
using namespace shxbuild;

namespace {

// 'E' of three bars on a stem, 4 units high; advance 4.
Program letterE() { return {1, 0x44, 0x30, 2, 0x38, 0x2C, 1, 0x20, 2, 0x28, 0x2C, 1, 0x30, 2, 0x10, 0}; }

// One line of text 10 units high drawn at `ppu` pixels per unit over the window from (x0, y0).
QImage drawText(const char* s, bool trueType, double ppu, double x0, double y0, int w, int h) {
  Rig r;
  r.host.put("hand.shx", shapes({{'L', letterL()}, {'E', letterE()}, {' ', {2, 0x40, 0}}}));
  const OdDbObjectId style =
      trueType ? addStyle(r.db.get(), "SANS", "", "", "DejaVu Sans") : addStyle(r.db.get(), "HAND", "hand");
  auto t = OdDbText::createObject();
  t->text = OdString(s);
  t->height = 10;
  t->position = OdGePoint3d(2, 3, 0);
  t->textStyleId = style;
  r.add(t);
  return r.render(w, h, x0, y0, ppu);
}

// Every stroke of small text keeps pixels: wherever the text drawn eight times larger covers a
// good part of a pixel (a stem or bar of a third of a pixel or more lies in it, or an SHX stroke
// crosses it), the small picture has ink at that pixel or next to it. The small pictures are
// looked at at several fractions of a pixel of placement.
TEST(SmallText, EveryStrokeKeepsItsPixels) {
  const bool haveSans = [] {
    OdString file;
    return odFindTrueTypeFile(OdString("DejaVu Sans"), false, false, file);
  }();
  struct Case {
    const char* text;
    bool trueType;
  };
  const Case cases[] = {
      {"Middle Hill 1234", true},
      {"MULTILEADER TEST", true},
      {"LEE LEL", false},
  };
  QImage sheet;
  int sheetRow = 0;
  for (const Case& c : cases) {
    if (c.trueType && !haveSans) continue;
    for (double capPx : {4.0, 5.0, 6.0, 7.0, 8.0, 10.0, 12.0})
      for (double phase : {0.0, 0.3, 0.55, 0.8}) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(capPx) + " px, phase " + std::to_string(phase));
        const double ppu = capPx / 10;
        const double x0 = phase / ppu, y0 = phase / ppu;
        const int w = int(16 * capPx * std::strlen(c.text) / 10) + 8, h = int(2 * capPx) + 8;
        const QImage small = drawText(c.text, c.trueType, ppu, x0, y0, w, h);
        const QImage big = drawText(c.text, c.trueType, ppu * 8, x0, y0, w * 8, h * 8);
        int missed = 0, covered = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            int n = 0;
            for (int dy = 0; dy < 8; ++dy)
              for (int dx = 0; dx < 8; ++dx) n += big.pixel(x * 8 + dx, y * 8 + dy) != kBlack;
            // Filled text: a third of the pixel inked; stroked text: a stroke crosses the pixel.
            if (c.trueType ? n * 3 < 64 : n < 4) continue;
            ++covered;
            if (!ink(small, x, y)) ++missed;
          }
        EXPECT_GT(covered, 0);
        EXPECT_EQ(missed, 0) << "of " << covered << " covered pixels";
        if (phase == 0.3 && capPx <= 6) {
          // Kept for a look: the small pictures one under the other, four times enlarged.
          if (sheet.isNull()) {
            sheet = QImage(1200, 600, QImage::Format_ARGB32);
            sheet.fill(kBlack);
          }
          QPainter p(&sheet);
          p.drawImage(QRect(0, sheetRow, small.width() * 4, small.height() * 4), small);
          sheetRow += small.height() * 4;
        }
      }
  }
  const QString folder = qEnvironmentVariable("TESSARY_SHOTS");
  if (!folder.isEmpty() && !sheet.isNull()) sheet.save(QDir(folder).filePath(QStringLiteral("small-text.png")));
}

}  // namespace
