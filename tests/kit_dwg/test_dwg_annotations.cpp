// Annotations of the sample drawings: multi-line attributes (2018 embeds an MTEXT in them, older
// files keep it in a record), shapes and multileaders; and their objects with any one bit flipped
// decode or raise OdError.
#include <gtest/gtest.h>

#include <cstring>

#include "kit/base/OdError.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgWarnings.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

std::filesystem::path sample(const char* version) {
  return samplesDir() / (std::string("acadsharp/samples/sample_") + version + ".dwg");
}

template <class T>
T* objectAt(OdDbDatabase& db, std::uint64_t handle) {
  return dynamic_cast<T*>(db.object(handle));
}

// Decodes each object with each of its bits flipped in turn: it decodes or raises OdError.
void flipEveryBit(const char* version, std::initializer_list<std::uint64_t> handles) {
  SCOPED_TRACE(version);
  const auto bytes = readBytes(sample(version));
  DwgWarnings warnings(nullptr);
  DwgFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), warnings);
  OdDbDatabasePtr db = OdDbDatabasePtr::createObject();
  DwgDecodeContext ctx;
  ctx.version = file.version();
  ctx.db = db.get();
  ctx.vars = &file.vars();
  std::vector<std::uint8_t> buffer(file.objectData(), file.objectData() + file.objectDataSize());
  for (std::uint64_t handle : handles) {
    SCOPED_TRACE(handle);
    const std::uint64_t offset = file.objectMap().offsetOf(handle);
    const DwgDecoded intact = dwgDecodeObject(buffer.data(), buffer.size(), offset, file.classes(), ctx, handle);
    ASSERT_TRUE(intact.object);
    EXPECT_EQ(intact.dataBitsLeft, 0u);
    // Size (modular short) plus at most a few hundred bytes: flip every bit of the first 400.
    const std::size_t end = std::min<std::size_t>(buffer.size(), offset + 400);
    for (std::size_t at = offset + 2; at < end; ++at)
      for (int bit = 0; bit < 8; ++bit) {
        buffer[at] ^= std::uint8_t(1u << bit);
        try {
          dwgDecodeObject(buffer.data(), buffer.size(), offset, file.classes(), ctx, handle);
        } catch (const OdError&) {
        }
        buffer[at] ^= std::uint8_t(1u << bit);
      }
  }
}

}  // namespace

TEST(DwgAnnotations, MultiLineAttributesOf2018KeepTheirTextAndTag) {
  SKIP_WITHOUT_SAMPLES();
  OdDbDatabasePtr db = readDwgBytes(readBytes(sample("AC1032")));
  auto* attrib = objectAt<OdDbAttribute>(*db, 0x79D);
  ASSERT_TRUE(attrib);
  EXPECT_EQ(attrib->tag, OdString("MULTI_LINE_ATT"));
  ASSERT_TRUE(attrib->mtext);
  EXPECT_EQ(attrib->mtext->contents, OdString("my multi line text for the attrrib"));
  EXPECT_NEAR(attrib->mtext->textHeight, 1.720654456209621, 1e-12);
  EXPECT_NEAR(attrib->mtext->location.x, 977.2814835151885, 1e-9);
  EXPECT_EQ(attrib->mtext->textStyleId, attrib->textStyleId);
  EXPECT_FALSE(attrib->textStyleId.isNull());
  EXPECT_TRUE(attrib->lockPosition);

  auto* def = objectAt<OdDbAttributeDefinition>(*db, 0x796);
  ASSERT_TRUE(def);
  EXPECT_EQ(def->tag, OdString("MULTI_LINE_ATT"));
  EXPECT_EQ(def->prompt, OdString("this is an example of prompt"));
  ASSERT_TRUE(def->mtext);
  EXPECT_TRUE(def->mtext->contents.isEmpty());

  // One-line attributes of the same file have no embedded text.
  auto* preset = objectAt<OdDbAttribute>(*db, 0x79F);
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->tag, OdString("PRESET_ATT"));
  EXPECT_FALSE(preset->mtext);
}

TEST(DwgAnnotations, MultiLineAttributesBefore2018ComeFromTheirRecord) {
  SKIP_WITHOUT_SAMPLES();
  for (const char* version : {"AC1018", "AC1021", "AC1024", "AC1027"}) {
    SCOPED_TRACE(version);
    OdDbDatabasePtr db = readDwgBytes(readBytes(sample(version)));
    auto* attrib = objectAt<OdDbAttribute>(*db, 0x79D);
    ASSERT_TRUE(attrib);
    // The attribute itself holds a one-line stand-in with a stand-in tag.
    EXPECT_EQ(attrib->tag, OdString("MULTI_LINE_ATT"));
    ASSERT_TRUE(attrib->mtext);
    EXPECT_EQ(attrib->mtext->contents, OdString("my multi line text for the attrrib"));
    EXPECT_NEAR(attrib->mtext->textHeight, 1.720654456209621, 1e-12);
    EXPECT_NEAR(attrib->mtext->location.y, 28.7508142234822, 1e-9);
    EXPECT_TRUE(attrib->mtext->direction.isEqualTo(OdGeVector3d(1, 0, 0)));
    EXPECT_FALSE(objectAt<OdDbAttribute>(*db, 0x79F)->mtext);
  }
  // The other record beside it, as read.
  OdDbDatabasePtr db = readDwgBytes(readBytes(sample("AC1024")));
  auto dict = db->object(0x79D)->extensionDictionary().openAs<OdDbDictionary>();
  ASSERT_TRUE(dict);
  auto record = dict->getAt(OdString("ACAD_XREC_ROUNDTRIP")).openAs<OdDbXrecord>();
  ASSERT_TRUE(record);
  ASSERT_EQ(record->items.size(), 2u);
  EXPECT_EQ(record->items[0].code, 102);
  EXPECT_EQ(record->items[0].text, OdString("ACAD_MATT_HEIGHT"));
  EXPECT_EQ(record->items[1].code, 140);
  EXPECT_NEAR(record->items[1].real, 1.720654456209621, 1e-12);
}

TEST(DwgAnnotations, ShapesOfEveryVersionNameTheirNumberAndShapeFile) {
  SKIP_WITHOUT_SAMPLES();
  for (const char* version : {"AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"}) {
    SCOPED_TRACE(version);
    OdDbDatabasePtr db = readDwgBytes(readBytes(sample(version)));
    auto* shape = objectAt<OdDbShape>(*db, 0x889);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->shapeNumber, 1);
    EXPECT_DOUBLE_EQ(shape->size, 1.0);
    EXPECT_NEAR(shape->position.x, 15.27702016657258, 1e-9);
    EXPECT_NEAR(shape->position.y, -20.35947110184861, 1e-9);
    auto style = shape->styleId.openAs<OdDbTextStyleTableRecord>();
    ASSERT_TRUE(style);
    EXPECT_TRUE(style->isShapeFile());
  }
}

// Objects of these kinds in the samples, with each of their bits flipped in turn.
TEST(DwgAnnotations, FlippedBitsInAnnotationObjectsNeverCrash) {
  SKIP_WITHOUT_SAMPLES();
  flipEveryBit("AC1032", {0x79D, 0x796, 0x889, 0xB23});  // attributes, shape, multileader
  flipEveryBit("AC1024", {0xE9D, 0xE9C});                // records
}
