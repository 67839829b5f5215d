// Solids, regions and bodies of DWG files carry their ACIS models: the wireframe a DWG gives is the
// wireframe its DXF twin gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "kit/db/OdDbAcisWireframe.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/dxf/DxfReader.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

// The edges of a model as sorted text (each line's ends, each ellipse's centre and ends).
std::vector<std::string> edgeTexts(const std::string& model) {
  std::vector<OdDbEntityPtr> edges;
  EXPECT_TRUE(odDbAcisWireframe(model, edges));
  std::vector<std::string> out;
  char buf[160];
  for (const OdDbEntityPtr& e : edges) {
    if (auto* l = dynamic_cast<OdDbLine*>(e.get())) {
      OdGePoint3d a = l->startPoint, b = l->endPoint;
      if (std::tie(b.x, b.y, b.z) < std::tie(a.x, a.y, a.z)) std::swap(a, b);
      std::snprintf(buf, sizeof buf, "line %.6f %.6f %.6f %.6f %.6f %.6f", a.x, a.y, a.z, b.x, b.y, b.z);
    } else if (auto* el = dynamic_cast<OdDbEllipse*>(e.get())) {
      std::snprintf(buf, sizeof buf, "ellipse %.6f %.6f %.6f", el->center.x, el->center.y, el->center.z);
    } else {
      std::snprintf(buf, sizeof buf, "%s", e->dxfName().toUtf8().c_str());
    }
    out.push_back(buf);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DwgSolids, ModelsOfTheDwgDrawAsTheirDxfTwinsDo) {
  SKIP_WITHOUT_SAMPLES();
  // SAT text blocks up to 2004, the model as it is from 2007.
  for (const char* version : {"AC1014", "AC1015", "AC1018", "AC1021", "AC1024"}) {
    SCOPED_TRACE(version);
    const std::string stem = std::string("acadsharp/samples/sample_") + version;
    OdDbDatabasePtr dwg = readDwgBytes(readBytes(samplesDir() / (stem + ".dwg")));
    const std::string twin = std::string("acadsharp/samples/sample_") + (std::string(version) == "AC1014" ? "AC1015" : version) + "_ascii.dxf";
    const auto dxfBytes = readBytes(samplesDir() / twin);
    auto s = OdMemoryStream::createFrom(dxfBytes.data(), dxfBytes.size());
    OdDbDatabasePtr dxf = odReadDxf(s.get(), nullptr);
    int solids = 0;
    for (const OdDbObjectId& id : dwg->allObjectIds()) {
      auto* a = dynamic_cast<OdDbUnknownEntity*>(dwg->object(id.getHandle()));
      if (!a || a->modelerData.empty()) continue;
      ++solids;
      SCOPED_TRACE(a->typeName.toUtf8());
      const std::vector<std::string> mine = edgeTexts(a->modelerData);
      EXPECT_FALSE(mine.empty());
      auto* b = dynamic_cast<OdDbUnknownEntity*>(dxf->object(id.getHandle()));
      if (!b) continue;  // the 2000 twin of the R14 drawing has other handles
      EXPECT_EQ(mine, edgeTexts(b->modelerData));
    }
    EXPECT_EQ(solids, 3);  // two boxes and a region
    for (const OdString& w : dwg->readWarnings()) EXPECT_EQ(w.toUtf8().find("ACIS"), std::string::npos) << w.toUtf8();
  }
}

TEST(DwgSolids, ModelsKeptInTheDataStorageDrawAsTheyDidInEntities) {
  SKIP_WITHOUT_SAMPLES();
  // From 2013 the models sit in the drawing's data storage under their entities' handles: the
  // same drawing saved by 2010 keeps them in the entities.
  OdDbDatabasePtr older = readDwgBytes(readBytes(samplesDir() / "acadsharp/samples/sample_AC1024.dwg"));
  for (const char* version : {"AC1027", "AC1032"}) {
    SCOPED_TRACE(version);
    OdDbDatabasePtr dwg = readDwgBytes(readBytes(samplesDir() / (std::string("acadsharp/samples/sample_") + version + ".dwg")));
    int solids = 0;
    for (OdDbHandle h : {OdDbHandle(0xD65), OdDbHandle(0xD69), OdDbHandle(0xD6A)}) {
      auto* a = dynamic_cast<OdDbUnknownEntity*>(dwg->object(h));
      auto* b = dynamic_cast<OdDbUnknownEntity*>(older->object(h));
      ASSERT_TRUE(a && b) << std::hex << h;
      const std::vector<std::string> mine = edgeTexts(a->modelerData);
      EXPECT_FALSE(mine.empty());
      EXPECT_EQ(mine, edgeTexts(b->modelerData));
      solids += !mine.empty();
    }
    EXPECT_EQ(solids, 3);
    for (const OdString& w : dwg->readWarnings()) ADD_FAILURE() << w.toUtf8();
    // Their DXF twins keep them in the data section.
    const auto dxfBytes = readBytes(samplesDir() / (std::string("acadsharp/samples/sample_") + version + "_ascii.dxf"));
    auto s = OdMemoryStream::createFrom(dxfBytes.data(), dxfBytes.size());
    OdDbDatabasePtr dxf = odReadDxf(s.get(), nullptr);
    for (OdDbHandle h : {OdDbHandle(0xD65), OdDbHandle(0xD69), OdDbHandle(0xD6A)}) {
      auto* a = dynamic_cast<OdDbUnknownEntity*>(dxf->object(h));
      auto* b = dynamic_cast<OdDbUnknownEntity*>(older->object(h));
      ASSERT_TRUE(a && b) << std::hex << h;
      EXPECT_EQ(edgeTexts(a->modelerData), edgeTexts(b->modelerData));
    }
    for (const OdString& w : dxf->readWarnings()) EXPECT_EQ(w.toUtf8().find("ACIS"), std::string::npos) << w.toUtf8();
  }
}

}  // namespace
