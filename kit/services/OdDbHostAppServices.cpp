#include "kit/services/OdDbHostAppServices.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/services/OdDbExternalReferences.h"
#include "kit/services/OdDbFileReaders.h"
#include "util/RegularFile.h"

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
  const bool haveDrawing = db && !db->getFilename().isEmpty();
  if (p.is_relative() && haveDrawing) {
    // A relative name (an image's "img\\a.png") is the drawing's own: it means its folder, not
    // wherever the program was started.
    std::string relative = name.toUtf8();
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path folder = std::filesystem::path(db->getFilename().toUtf8()).parent_path();
    const std::filesystem::path beside = folder / relative;
    if (std::filesystem::is_regular_file(beside, ec)) return OdString(beside.string());
  } else if (std::filesystem::is_regular_file(p, ec)) {
    return OdString(std::filesystem::absolute(p, ec).string());
  }
  // Next to the drawing, by the bare file name: drawings made elsewhere keep their author's
  // folders ("C:\fonts\x.shx"), which mean nothing here.
  if (haveDrawing) {
    const int cut = std::max(name.reverseFind(u'/'), name.reverseFind(u'\\'));
    const OdString bare = name.mid(cut + 1);
    if (!bare.isEmpty() && bare != OdString(".") && bare != OdString("..")) {
      std::filesystem::path beside = std::filesystem::path(db->getFilename().toUtf8()).parent_path() / bare.toUtf8();
      if (std::filesystem::is_regular_file(beside, ec)) return OdString(beside.string());
    }
  }
  return OdString();
}

OdDbHostAppProgressMeter* OdDbHostAppServices::progressMeter() {
  static SilentMeter meter;
  return &meter;
}

// The registered reader that takes the stream's first bytes best reads it (the DWG reader takes a
// DWG version stamp at byte 0; the DXF reader takes anything else and rejects what is neither ASCII
// nor binary DXF).
OdDbDatabasePtr OdDbHostAppServices::readFile(OdStreamBuf* stream, bool, bool, const OdString&) {
  if (!stream) throw OdError(eNullObjectPointer);
  // The host's meter hears the read start and end (and, from the readers, how far it is).
  OdDbHostAppProgressMeter* meter = progressMeter();
  struct MeterRun {
    OdDbHostAppProgressMeter* meter;
    ~MeterRun() {
      if (meter) meter->stop();
    }
  } run{meter};
  if (meter) meter->start(OdString("Loading ") + stream->fileName());
  OdDbDatabasePtr db = odReadDrawingStream(stream, this);
  // References are found from the drawing's own folder: without a file name there is none.
  if (db && !db->getFilename().isEmpty()) odLoadExternalReferences(db.get(), this);
  return db;
}

OdStreamBufPtr OdDbHostAppServices::openReferencedFile(const OdString& path) {
  util::RegularFile file;
  if (!file.Open(path.toUtf8())) throw OdError(eCantOpenFile, OdString::fromUtf8(file.ErrorText()));
  if (file.Size() > kMaxReferencedFileBytes) throw OdError(eOutOfMemory, path);
  // Straight into the stream, in pieces: a big reference is held once, not twice.
  auto stream = OdMemoryStream::createNew();
  std::vector<char> piece(std::size_t(std::min<std::uint64_t>(file.Size(), 1u << 20)) + 1);
  for (;;) {
    const std::int64_t n = file.Read(piece.data(), piece.size());
    if (n < 0) throw OdError(eFileInternalError, path);
    if (n == 0) break;
    stream->putBytes(piece.data(), static_cast<std::uint32_t>(n));
  }
  stream->rewind();
  return stream;
}

void OdDbHostAppServices::warning(const OdString&) {}

void OdDbHostAppServices::warningByCode(OdResult code) { warning(odMessageText(code)); }

bool OdDbHostAppServices::trueTypeFileForFace(const OdTtfDescriptor&, OdString&) { return false; }

OdString OdDbHostAppServices::fontMappingFile() { return OdString(); }
