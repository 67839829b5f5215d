#include "kit/services/OdDbHostAppServices.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "kit/db/OdDbDatabase.h"
#include "kit/dxf/DxfReader.h"
#include "kit/dwg/DwgReader.h"

namespace {

class SilentMeter : public OdDbHostAppProgressMeter {
public:
  void start(const OdString&) override {}
  void stop() override {}
  void meterProgress() override {}
  void setLimit(int) override {}
};

}  // namespace

OdString OdDbHostAppServices::locateFile(const OdString& fileName, OdDbDatabase* db, OdDbFindFileHint hint) {
  if (fileName.isEmpty()) return OdString();
  OdString name = fileName;
  const bool hasExt = name.reverseFind(u'.') > name.reverseFind(u'/');
  if (!hasExt && hint == kCompiledShapeFile) name += OdString(".shx");
  if (!hasExt && hint == kTrueTypeFontFile) name += OdString(".ttf");
  std::error_code ec;
  std::filesystem::path p(name.toUtf8());
  if (std::filesystem::is_regular_file(p, ec)) return OdString(std::filesystem::absolute(p, ec).string());
  // Next to the drawing, by the bare file name: drawings made elsewhere keep their author's
  // folders ("C:\fonts\x.shx"), which mean nothing here.
  if (db && !db->getFilename().isEmpty()) {
    const int cut = std::max(name.reverseFind(u'/'), name.reverseFind(u'\\'));
    const OdString bare = name.mid(cut + 1);
    if (!bare.isEmpty() && bare != OdString(".") && bare != OdString("..")) {
      std::filesystem::path beside =
          std::filesystem::path(db->getFilename().toUtf8()).parent_path() / bare.toUtf8();
      if (std::filesystem::is_regular_file(beside, ec)) return OdString(beside.string());
    }
  }
  return OdString();
}

OdDbHostAppProgressMeter* OdDbHostAppServices::progressMeter() {
  static SilentMeter meter;
  return &meter;
}

namespace {
// A DWG version stamp: "AC1009", "AC1032", and the early "AC1.2", "AC1.40", "AC2.10", "MC0.0".
// No DXF file starts like this (ASCII DXF starts with a group code, binary DXF with "AutoCAD").
bool isDwgStamp(const char* head) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (head[0] == 'M' && head[1] == 'C' && digit(head[2]) && head[3] == '.') return true;
  return head[0] == 'A' && head[1] == 'C' && digit(head[2]) && (digit(head[3]) || head[3] == '.');
}
}  // namespace

// Sniffs the stream: a DWG version stamp at byte 0 is a DWG file (the DWG reader names the
// versions it does not read), anything else is read as DXF (ASCII or binary; the DXF reader tells
// them apart and rejects what is neither).
OdDbDatabasePtr OdDbHostAppServices::readFile(OdStreamBuf* stream, bool, bool, const OdString&) {
  if (!stream) throw OdError(eNullObjectPointer);
  stream->rewind();
  char head[6] = {};
  std::uint64_t len = stream->length();
  if (len >= 6) {
    stream->getBytes(head, 6);
    stream->rewind();
  }
  OdDbDatabasePtr db;
  if (len >= 6 && isDwgStamp(head)) {
    db = odReadDwg(stream, this);
  } else {
    db = odReadDxf(stream, this);
    for (const OdString& w : db->readWarnings()) warning(w);
  }
  if (db && !db->appServices()) db->setAppServices(this);
  if (db && db->getFilename().isEmpty()) db->setFilename(stream->fileName());
  return db;
}

void OdDbHostAppServices::warning(const OdString&) {}

void OdDbHostAppServices::warningByCode(OdResult code) { warning(odMessageText(code)); }

bool OdDbHostAppServices::trueTypeFileForFace(const OdTtfDescriptor&, OdString&) { return false; }

OdString OdDbHostAppServices::fontMappingFile() { return OdString(); }
