// Two reads of one drawing compared object by object: the same objects by handle and class, the
// same read warnings in the same order, the same table records, block contents and attributes, and
// per entity the same properties and the same drawn geometry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbObject.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/gs/GsVectorizer.h"

namespace same_database {

// Each entity is vectorized by its own database's vectorizer. The primitive lists must match in
// size, then field by field per index, and finally the flat point arrays must be equal point by
// point; ASSERT on the sizes keeps the indexing below in range.
inline void expectSameDrawing(const OdDbEntity& a, const OdDbEntity& b, GsVectorizer& va, GsVectorizer& vb) {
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

// Turns ids into handles, order kept, so id lists from two databases can be compared.
inline std::vector<OdDbHandle> handles(const std::vector<OdDbObjectId>& ids) {
  std::vector<OdDbHandle> out;
  for (const auto& id : ids) out.push_back(id.getHandle());
  return out;
}

// Read warnings as UTF-8 strings in their stored order, so the comparison also checks the order.
inline std::vector<std::string> warnings(const OdDbDatabase& db) {
  std::vector<std::string> out;
  for (const OdString& w : db.readWarnings()) out.push_back(w.toUtf8());
  return out;
}

// Both databases must list the same handles in the same order; one's objects are then walked and
// each is looked up by handle in both. An object missing in only one side fails.
inline void expectSameDatabase(OdDbDatabase& one, OdDbDatabase& many) {
  EXPECT_EQ(warnings(one), warnings(many));
  const auto ids = one.allObjectIds();
  const auto manyIds = many.allObjectIds();
  ASSERT_EQ(handles(ids), handles(manyIds));
  GsVectorizer va(&one), vb(&many);
  for (const OdDbObjectId& id : ids) {
    const OdDbObject* a = one.object(id.getHandle());
    const OdDbObject* b = many.object(id.getHandle());
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) continue;
    SCOPED_TRACE("handle " + std::to_string(id.getHandle()));
    // Equal dynamic types are what make the static_casts on b below match a's dynamic_casts.
    ASSERT_EQ(typeid(*a), typeid(*b));
    EXPECT_EQ(a->ownerId().getHandle(), b->ownerId().getHandle());
    EXPECT_EQ(a->extensionDictionary().getHandle(), b->extensionDictionary().getHandle());
    // Extended data is compared by entry count only.
    EXPECT_EQ(a->xdata().size(), b->xdata().size());
    if (auto* ra = dynamic_cast<const OdDbSymbolTableRecord*>(a)) {
      EXPECT_TRUE(ra->name == static_cast<const OdDbSymbolTableRecord*>(b)->name);
      if (auto* block = dynamic_cast<const OdDbBlockTableRecord*>(a)) {
        EXPECT_EQ(handles(block->entities), handles(static_cast<const OdDbBlockTableRecord*>(b)->entities));
      }
    }
    auto* ea = dynamic_cast<const OdDbEntity*>(a);
    if (!ea) continue;
    auto* eb = static_cast<const OdDbEntity*>(b);
    EXPECT_EQ(ea->layerHandle(), eb->layerHandle());
    EXPECT_EQ(ea->linetypeHandle(), eb->linetypeHandle());
    EXPECT_TRUE(ea->color == eb->color);
    EXPECT_EQ(ea->lineWeight, eb->lineWeight);
    EXPECT_EQ(ea->visibility, eb->visibility);
    if (auto* ia = dynamic_cast<const OdDbBlockReference*>(a)) {
      auto* ib = static_cast<const OdDbBlockReference*>(b);
      EXPECT_EQ(ia->blockTableRecord.getHandle(), ib->blockTableRecord.getHandle());
      EXPECT_EQ(handles(ia->attributes), handles(ib->attributes));
    }
    expectSameDrawing(*ea, *eb, va, vb);
  }
}

}  // namespace same_database
