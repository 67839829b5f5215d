// Drawings a drawing refers to (external references) are read by the program's host as the
// drawing itself is: on the reading thread, with its meter, through the system services' read-only
// streams, and never held up by a name that is not a regular file.
#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "tests/common/SpecialFiles.h"
#include "viewer/services/HostAppServices.h"
#include "viewer/services/SystemServices.h"

namespace {

// Records the arguments of each open and then opens the file as usual.
class OpenRecordingServices : public CSystemServices {
public:
  struct Open {
    std::string name;
    std::uint32_t access;
    int share;
    std::uint32_t disposition;
  };
  OdStreamBufPtr openFileStream(const OdString& fileName, std::uint32_t access, int shareMode,
                                std::uint32_t creationDisposition) override {
    opens.push_back({fileName.toUtf8(), access, shareMode, creationDisposition});
    return CSystemServices::openFileStream(fileName, access, shareMode, creationDisposition);
  }
  std::vector<Open> opens;
};

// Keeps each name the meter is started with.
class StartsMeter : public OdDbHostAppProgressMeter {
public:
  void start(const OdString& name) override { starts.push_back(name.toUtf8()); }
  void stop() override {}
  void meterProgress() override {}
  void setLimit(int) override {}
  std::vector<std::string> starts;
};

// A host referring to "x.dxf" (block XR) and to "pipe.dxf" (block PIPE).
std::string hostDxf() {
  // In DXF, BLOCK flag 70 value 4 marks an external reference, and group 1 holds the referenced
  // file name.
  std::string s = "0\nSECTION\n2\nBLOCKS\n";
  for (const char* b : {"XR", "PIPE"})
    s += std::string("0\nBLOCK\n8\n0\n2\n") + b + "\n70\n4\n10\n0\n20\n0\n30\n0\n1\n" +
         (std::string(b) == "XR" ? "x.dxf" : "pipe.dxf") + "\n0\nENDBLK\n8\n0\n";
  // Only XR is inserted in the entities; PIPE is only defined.
  return s + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nXR\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
}

TEST(ReferencedDrawings, ReadOnTheReadingThreadThroughReadOnlyStreams) {
  TempFolder t;
  t.write("host.dxf", hostDxf());
  t.write("x.dxf",
          "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n5\n21\n5\n31\n0\n0\nENDSEC\n0\nEOF\n");
  const QString pipe = QString::fromStdString(t.path("pipe.dxf").string());
  // pipe.dxf is a FIFO, and the read has to finish within the time limit without waiting on it.
  ASSERT_TRUE(MakeFifo(pipe));

  OpenRecordingServices services;
  CHostAppServices host;
  host.setSystemServices(&services);
  StartsMeter meter;
  std::vector<OdString> warnings;
  std::atomic<bool> cancel{false};
  // Carries the meter, warning list and cancel flag that this read uses.
  CHostAppServices::ThreadRead read{&meter, &warnings, &cancel};
  OdDbDatabasePtr db;
  ASSERT_TRUE(FinishesWithin([&] { db = host.readDrawingFileOnThisThread(t.name("host.dxf"), read); },
                             std::chrono::seconds(20), {pipe}));
  ASSERT_TRUE(db);

  auto blocks = db->getBlockTableId().openAs<OdDbSymbolTable>();
  ASSERT_TRUE(blocks);
  // The reference is looked up by the block's handle. It is read from x.dxf and uses the same
  // host.
  const OdDbDatabase* xref = db->externalReference(blocks->getAt(OdString("XR")).getHandle());
  ASSERT_TRUE(xref);
  EXPECT_EQ(xref->getFilename().toUtf8(), t.path("x.dxf").string());
  EXPECT_EQ(xref->appServices(), &host);
  // The FIFO reference is not loaded, and a read warning names its block.
  EXPECT_FALSE(db->externalReference(blocks->getAt(OdString("PIPE")).getHandle()));
  std::string all;
  for (const OdString& w : db->readWarnings()) all += w.toUtf8() + "\n";
  EXPECT_NE(all.find("External reference \"PIPE\""), std::string::npos) << all;

  bool openedX = false;
  // Every open is read-only, opens only an existing file and denies no sharing.
  for (const auto& o : services.opens) {
    EXPECT_EQ(o.access, Oda_GENERIC_READ) << o.name;
    EXPECT_EQ(o.disposition, std::uint32_t(Oda_OPEN_EXISTING)) << o.name;
    EXPECT_EQ(o.share, Oda_ShareDenyNo) << o.name;
    openedX = openedX || o.name == t.path("x.dxf").string();
  }
  EXPECT_TRUE(openedX);
  bool heard = false;
  for (const std::string& s : meter.starts) heard = heard || s == "Loading " + t.path("x.dxf").string();
  EXPECT_TRUE(heard) << "the read's own meter names the reference";

  // Stopping the read stops it before any reference is read.
  cancel = true;
  services.opens.clear();
  // With the cancel flag set, the read throws UserBreak, and x.dxf is never opened.
  EXPECT_THROW(host.readDrawingFileOnThisThread(t.name("host.dxf"), read), UserBreak);
  for (const auto& o : services.opens) EXPECT_NE(o.name, t.path("x.dxf").string());
}

}  // namespace
