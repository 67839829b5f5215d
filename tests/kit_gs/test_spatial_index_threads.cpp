// A long list's spatial index made on several threads answers every query as the index made on one
// thread does: the same primitives, in drawing order.
#include <random>

#include <gtest/gtest.h>

#include "kit/gs/GsDisplayList.h"
#include "kit/gs/GsSpatialIndex.h"

namespace {

// Small and large shapes all over, lines across the whole grid (coarser levels), rays (in every
// answer) and many primitives in one spot (long cells).
GsDisplayList longList() {
  GsDisplayList list;
  std::mt19937 rnd(11);
  std::uniform_real_distribution<double> at(0, 5000), step(-20, 20), side(1, 60);
  GsDisplayList::Attributes a;
  for (int i = 0; i < 40000; ++i) {
    a.lineweight = std::int16_t(i % 17 == 0 ? 50 : 0);
    const double x = at(rnd), y = at(rnd);
    if (i % 997 == 0) {
      list.addRay(OdGePoint3d(x, y, 0), OdGeVector3d(1, 1, 0), i % 2 == 0, a);
    } else if (i % 301 == 0) {
      const OdGePoint3d line[2] = {{x, 0, 0}, {5000 - x, 5000, 0}};
      list.addPolyline(line, 2, a);
    } else if (i % 7 == 0) {
      list.addPoint(OdGePoint3d(2500 + step(rnd) / 100, 2500 + step(rnd) / 100, 0), a);
    } else if (i % 3 == 0) {
      const double s = side(rnd);
      const OdGePoint3d sq[4] = {{x, y, 0}, {x + s, y, 0}, {x + s, y + s, 0}, {x, y + s, 0}};
      list.addPolygon(sq, 4, a);
    } else {
      OdGePoint3d chain[4];
      chain[0] = OdGePoint3d(x, y, 0);
      for (int k = 1; k < 4; ++k) chain[k] = chain[k - 1] + OdGeVector3d(step(rnd), step(rnd), 0);
      list.addPolyline(chain, 4, a);
    }
  }
  return list;
}

TEST(GsSpatialIndexThreads, AnIndexMadeOnManyThreadsAnswersAsOneMadeOnOne) {
  const GsDisplayList list = longList();
  const GsSpatialIndex one(list.primitives(), list.boxes(), 1);
  const GsSpatialIndex many(list.primitives(), list.boxes(), 8);
  EXPECT_EQ(one.maxLineweight(), many.maxLineweight());
  std::vector<std::uint32_t> a, b;
  int answered = 0;
  for (double size : {3.0, 40.0, 400.0, 1800.0})
    for (double y = -100; y < 5100; y += 613)
      for (double x = -100; x < 5100; x += 577) {
        SCOPED_TRACE(testing::Message() << x << "," << y << " size " << size);
        const bool ra = one.query(x, y, x + size, y + size, a);
        const bool rb = many.query(x, y, x + size, y + size, b);
        ASSERT_EQ(ra, rb);
        if (!ra) continue;
        ++answered;
        ASSERT_EQ(a, b);
      }
  EXPECT_GT(answered, 100);
}

}  // namespace
