#include "kit/services/OdDbHostAppServices.h"

#include <filesystem>

namespace {

class SilentMeter : public OdDbHostAppProgressMeter {
public:
  void start(const OdString&) override {}
  void stop() override {}
  void meterProgress() override {}
  void setLimit(int) override {}
};

}  // namespace

OdString OdDbHostAppServices::locateFile(const OdString& fileName, OdDbDatabase*, OdDbFindFileHint hint) {
  if (fileName.isEmpty()) return OdString();
  OdString name = fileName;
  const bool hasExt = name.reverseFind(u'.') > name.reverseFind(u'/');
  if (!hasExt && hint == kCompiledShapeFile) name += OdString(".shx");
  if (!hasExt && hint == kTrueTypeFontFile) name += OdString(".ttf");
  std::error_code ec;
  std::filesystem::path p(name.toUtf8());
  if (std::filesystem::is_regular_file(p, ec)) return OdString(std::filesystem::absolute(p, ec).string());
  return OdString();
}

OdDbHostAppProgressMeter* OdDbHostAppServices::progressMeter() {
  static SilentMeter meter;
  return &meter;
}

OdDbDatabasePtr OdDbHostAppServices::readFile(OdStreamBuf*, bool, bool, const OdString&) {
  throw OdError(eNotImplementedYet);
}

void OdDbHostAppServices::warning(const OdString&) {}

void OdDbHostAppServices::warningByCode(OdResult code) { warning(odMessageText(code)); }

bool OdDbHostAppServices::trueTypeFileForFace(const OdTtfDescriptor&, OdString&) { return false; }

OdString OdDbHostAppServices::fontMappingFile() { return OdString(); }
