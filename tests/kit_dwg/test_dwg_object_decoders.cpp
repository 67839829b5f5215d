// Objects decoded from their data and handle streams, made bit by bit: what each field lands in,
// and what a damaged count does.
#include <gtest/gtest.h>

#include <functional>

#include "kit/base/OdError.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbDrawOrder.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"
#include "tests/kit_dwg/DwgBitWriter.h"

namespace {

constexpr std::uint64_t kOwnHandle = 0x80;

// Decodes an object of the type from the two streams, as the 2000 format keeps them.
struct Decoded {
  DwgDecoded out;
  bool known = false;
};
Decoded decode(int type, const DwgBitWriter& data, const DwgBitWriter& handles,
               const std::function<bool(DwgObjectFrame&, const DwgDecodeContext&, DwgDecoded&)>& decoder) {
  const std::vector<std::uint8_t> d = data.bytes(), h = handles.bytes();
  DwgObjectFrame f{DwgObjectCommon(), DwgBitReader(d.data(), d.size(), 0, data.bitCount(), DwgVersion::kR2000),
                   DwgBitReader(h.data(), h.size(), 0, handles.bitCount(), DwgVersion::kR2000)};
  f.common.type = type;
  f.common.handle = kOwnHandle;
  DwgDecodeContext ctx;
  Decoded r;
  r.known = decoder(f, ctx, r.out);
  return r;
}

TEST(DwgObjectDecoders, DrawOrderTableSortHandlesComeFromTheDataAndEntitiesFromTheHandles) {
  DwgBitWriter data, handles;
  data.BL(2);
  data.H(0x200, 0);
  data.H(0x10, 0);
  handles.H(0x1F, 4);  // the block
  handles.H(0x51, 4);
  handles.H(0x52, 4);
  Decoded r = decode(DwgType::kSortentsTable, data, handles, dwgDecodeNonEntityObject);
  ASSERT_TRUE(r.known);
  auto* t = dynamic_cast<OdDbSortentsTable*>(r.out.object.get());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->block, 0x1Fu);
  ASSERT_EQ(t->rows.size(), 2u);
  EXPECT_EQ(t->rows[0].entity, 0x51u);
  EXPECT_EQ(t->rows[0].sortHandle, 0x200u);
  EXPECT_EQ(t->rows[1].entity, 0x52u);
  EXPECT_EQ(t->rows[1].sortHandle, 0x10u);

  // A count the object cannot hold is refused before anything is allocated.
  DwgBitWriter huge;
  huge.BL(0x7FFFFFFF);
  huge.H(0x200, 0);
  EXPECT_THROW(decode(DwgType::kSortentsTable, huge, handles, dwgDecodeNonEntityObject), OdError);
}

TEST(DwgObjectDecoders, ClipBoundaryKeepsItsFirstPointsAndItsPlacementAfterThemAll) {
  for (int points : {2, 5000}) {
    SCOPED_TRACE(points);
    DwgBitWriter data, handles;
    data.BS(static_cast<std::int16_t>(points));
    for (int i = 0; i < points; ++i) data.RD2(i, -i);
    data.BD3(0, 0, 1);  // extrusion
    data.BD3(0, 0, 0);  // origin
    data.BS(1);         // shown
    data.BS(1);         // a front clip ...
    data.BD(5);
    data.BS(0);  // ... and no back clip
    for (int v = 1; v <= 12; ++v) data.BD(v);  // the inverse placement, row by row
    for (int v = 1; v <= 12; ++v) data.BD(0);
    Decoded r = decode(DwgType::kSpatialFilter, data, handles, dwgDecodeNonEntityObject);
    auto* f = dynamic_cast<OdDbSpatialFilter*>(r.out.object.get());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->enabled);
    ASSERT_EQ(f->boundary.size(), std::size_t(points == 2 ? 2 : 4096));
    EXPECT_TRUE(f->boundary.back().isEqualTo(OdGePoint2d(f->boundary.size() - 1.0, 1.0 - f->boundary.size())));
    for (int row = 0; row < 3; ++row)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(f->inverseInsert.entry[row][c], row * 4 + c + 1) << row << "," << c;
  }
}

TEST(DwgObjectDecoders, JoggedRadiusDimensionPlacesItsCentreChordStandInCentreAndJog) {
  DwgBitWriter data, handles;
  data.BD3(0, 0, 1);  // normal
  data.RD2(70, 62);   // text middle
  data.BD(0);         // elevation
  data.RC(1);         // flags: text at its default place
  data.TV("");
  data.BD(0);           // text rotation
  data.BD(0);           // horizontal direction
  data.BD3(1, 1, 1);    // block scale
  data.BD(0);           // block rotation
  data.BS(5);           // attachment
  data.BS(1);           // line spacing style
  data.BD(1);           // line spacing factor
  data.BD(130);         // measurement
  data.RD2(0, 0);       // clone insertion point
  data.BD3(-50, 50, 0);  // centre
  data.BD3(80, 50, 0);   // chord point
  data.BD(0);
  data.BD3(30, 30, 0);  // stand-in centre
  data.BD3(55, 40, 0);  // jog
  handles.H(0x27, 5);   // dimension style
  handles.H(0x90, 5);   // block
  Decoded r = decode(DwgType::kLargeRadialDimension, data, handles, dwgDecodeDimensionEntity);
  ASSERT_TRUE(r.known);
  auto* d = dynamic_cast<OdDbDimension*>(r.out.object.get());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->dxfName(), OdString("LARGE_RADIAL_DIMENSION"));
  EXPECT_TRUE(d->definitionPoint.isEqualTo(OdGePoint3d(-50, 50, 0)));
  EXPECT_TRUE(d->defPoint13.isEqualTo(OdGePoint3d(80, 50, 0)));
  EXPECT_TRUE(d->defPoint14.isEqualTo(OdGePoint3d(30, 30, 0)));
  EXPECT_TRUE(d->defPoint15.isEqualTo(OdGePoint3d(55, 40, 0)));
  EXPECT_DOUBLE_EQ(d->measurement, 130);
  EXPECT_EQ(d->dimStyleId.getHandle(), 0x27u);
  EXPECT_EQ(d->blockTableRecord.getHandle(), 0x90u);
}

}  // namespace
