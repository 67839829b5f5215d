// Objects decoded on many threads give the database a one-by-one read gives: the same objects by
// handle and class, the same read warnings in the same order, and per entity the same properties
// and the same drawn geometry.
#include <gtest/gtest.h>

#include <typeinfo>

#include "kit/db/OdDbObject.h"
#include "kit/gs/GsVectorizer.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

OdDbDatabasePtr readWith(const std::vector<char>& bytes, unsigned threads) {
  auto s = OdMemoryStream::createFrom(bytes.data(), bytes.size());
  return odReadDwg(s.get(), nullptr, threads);
}

void expectSameDrawing(const OdDbEntity& a, const OdDbEntity& b, GsVectorizer& va, GsVectorizer& vb) {
  GsDisplayList la, lb;
  va.vectorizeEntity(a, la);
  vb.vectorizeEntity(b, lb);
  ASSERT_EQ(la.primitives().size(), lb.primitives().size());
  for (std::size_t i = 0; i < la.primitives().size(); ++i) {
    const GsPrimitive &p = la.primitives()[i], &q = lb.primitives()[i];
    EXPECT_TRUE(p.kind == q.kind && p.color == q.color && p.lineweight == q.lineweight && p.layer == q.layer &&
                p.count == q.count)
        << "primitive " << i;
  }
  ASSERT_EQ(la.points().size(), lb.points().size());
  for (std::size_t i = 0; i < la.points().size(); ++i) ASSERT_TRUE(la.points()[i] == lb.points()[i]) << "point " << i;
}

TEST(DwgParallelRead, EverySampleGivesTheDatabaseOfAOneByOneRead) {
  const auto files = sampleDwgFiles(true);
  if (files.empty()) GTEST_SKIP() << "no sample drawings";
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const auto bytes = readBytes(path);
    OdDbDatabasePtr one, many;
    try {
      one = readWith(bytes, 1);
    } catch (const OdError&) {
      EXPECT_THROW(readWith(bytes, 8), OdError);
      continue;
    }
    ASSERT_NO_THROW(many = readWith(bytes, 8));
    EXPECT_EQ(one->readWarnings(), many->readWarnings());
    const auto ids = one->allObjectIds();
    const auto manyIds = many->allObjectIds();
    ASSERT_EQ(ids.size(), manyIds.size());
    GsVectorizer va(one.get()), vb(many.get());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      ASSERT_EQ(ids[i].getHandle(), manyIds[i].getHandle());
      const OdDbObject* a = one->object(ids[i].getHandle());
      const OdDbObject* b = many->object(ids[i].getHandle());
      ASSERT_EQ(a == nullptr, b == nullptr);
      if (!a) continue;
      SCOPED_TRACE("handle " + std::to_string(ids[i].getHandle()));
      ASSERT_EQ(typeid(*a), typeid(*b));
      EXPECT_EQ(a->ownerId().getHandle(), b->ownerId().getHandle());
      EXPECT_EQ(a->extensionDictionary().getHandle(), b->extensionDictionary().getHandle());
      auto* ea = dynamic_cast<const OdDbEntity*>(a);
      if (!ea) continue;
      auto* eb = dynamic_cast<const OdDbEntity*>(b);
      EXPECT_EQ(ea->layerId.getHandle(), eb->layerId.getHandle());
      EXPECT_EQ(ea->linetypeId.getHandle(), eb->linetypeId.getHandle());
      EXPECT_TRUE(ea->color == eb->color);
      EXPECT_EQ(ea->lineWeight, eb->lineWeight);
      EXPECT_EQ(ea->visibility, eb->visibility);
      EXPECT_EQ(ea->xdata().size(), eb->xdata().size());
      expectSameDrawing(*ea, *eb, va, vb);
    }
  }
}

}  // namespace
