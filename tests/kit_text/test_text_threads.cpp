#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbText.h"
#include "kit/text/TextFontResolver.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"
#include "tests/kit_text/TextTestHost.h"

using namespace rendertest;
using namespace shxbuild;

namespace {

bool haveFace(const char* family) {
  OdString file;
  return odFindTrueTypeFile(OdString(family), false, false, file);
}

// A drawing of TrueType text (with Korean letters its face lacks, found per character in other
// faces), an MTEXT in the same face and SHX text: what the thumbnail workers and the view draw of
// an ordinary drawing, each in a database of its own. `texts` are the TrueType lines.
QImage drawScene(const char* line1, const char* line2, const char* mtext) {
  Rig r;
  r.host.put("hand.shx", shapes({{'L', letterL()}, {' ', {2, 0x40, 0}}}));
  const OdDbObjectId sans = addStyle(r.db.get(), "SANS", "", "", "DejaVu Sans");
  const OdDbObjectId hand = addStyle(r.db.get(), "HAND", "hand");
  auto text = [&](const char* s, double y, OdDbObjectId style) {
    auto t = OdDbText::createObject();
    t->text = OdString(s);
    t->height = 6;
    t->position = OdGePoint3d(2, y, 0);
    t->textStyleId = style;
    r.add(t);
  };
  text(line1, 34, sans);
  text(line2, 24, sans);
  text("L L LL", 4, hand);
  auto m = OdDbMText::createObject();
  m->contents = OdString(mtext);
  m->textHeight = 6;
  m->location = OdGePoint3d(2, 20, 0);
  m->textStyleId = sans;
  r.add(m);
  return r.render(360, 180, 0, 0, 4);
}

// What the workers draw (thumbnails), then what the view draws after them: letters and Korean
// syllables the first has not used.
QImage drawFirst() { return drawScene("ARR 123", "\xED\x95\x9C OK %%d", "{\\C1;TEST} 456"); }
QImage drawLater() { return drawScene("UP ARROW Middle", "\xEA\xB8\x80 WXYZ", "MULTILEADER {\\C1;qj} 789"); }

// The same texts drawn on eight threads at once, each round from empty font caches, come out as
// one thread draws them; and once those threads have ended, a drawing on this thread with letters
// they never drew still has every one (faces made on a thread that has gone stay whole).
TEST(TextThreads, EightThreadsFromColdCachesDrawAsOne) {
  if (!haveFace("DejaVu Sans") || !haveFace("NanumGothic")) GTEST_SKIP() << "DejaVu Sans and NanumGothic not installed";
  TextFontResolver::forgetLoadedFiles();
  const QImage first = drawFirst();
  TextFontResolver::forgetLoadedFiles();
  const QImage later = drawLater();
  ASSERT_FALSE(first.isNull());
  ASSERT_GT(inkIn(first, first.rect()), 500);
  ASSERT_GT(inkIn(later, later.rect()), 500);
  constexpr int kThreads = 8, kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    TextFontResolver::forgetLoadedFiles();
    std::atomic<int> ready{0};
    std::vector<QImage> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&, i] {
        // All start together: the first lookups of every font meet.
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        drawn[std::size_t(i)] = drawFirst();
      });
    for (auto& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i)
      EXPECT_TRUE(drawn[std::size_t(i)] == first) << "round " << round << ", thread " << i;
    const QImage after = drawLater();
    EXPECT_TRUE(after == later) << "round " << round << ", after the threads ended";
    if (const QString folder = qEnvironmentVariable("TESSARY_SHOTS"); !folder.isEmpty() && round == 0)
      after.save(QDir(folder).filePath(QStringLiteral("text-after-threads.png")));
  }
}

}  // namespace
